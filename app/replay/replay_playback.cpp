/*
 * Replays a recorded game by rebuilding its starting state and then feeding its frames to the
 * engine one at a time. Opening unpacks the recorded save and preferences into temporary folders,
 * and Begin sets the global seeds, screen and clock. From there a frame counter and an index into
 * the recorded frames drive the run: BeforeFrame carries out the actions and fills a shared event
 * list, the input back end empties it when polled, and AfterFrame drops what is left. The
 * destructor undoes the clock and removes the folders.
 */
#include "app/replay/replay_playback.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "app/control_command.h"
#include "app/replay/game_identity.h"
#include "app/replay/recording_format.h"
#include "game/session/game_progress.h"
#include "platform/core/random.h"
#include "platform/scene/engine.h"
#include "platform/scene/time.h"
#include "platform/services/background_flush.h"
#include "platform/services/date_time.h"
#include "platform/services/preferences.h"
#include "platform/services/read_regular_file.h"
#include "platform/ui/screen.h"
#include "save/save_commands.h"

namespace volley {
namespace {

namespace fs = std::filesystem;

constexpr const char* PreferencesFileName = "prefs.json";

bool WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    // A buffered write can fail as late as the flush, so the state is read after it; a file that
    // did not open gives false too.
    file.flush();
    return static_cast<bool>(file);
}

// The recorded --set texts, read as the command line reads them; nothing after a message when one does
// not fit this game's components.
std::optional<std::vector<SceneOverride>> RecordedOverrides(const RecordingHeader& header,
                                                            std::ostream& err) {
    std::vector<SceneOverride> overrides;
    for (const std::string& text : header.sceneOverrides) {
        try {
            overrides.push_back(ParseSceneOverride(text));
        } catch (const SceneOverrideError& error) {
            err << "volley: the recording's scene override " << text
                << " does not fit this game: " << error.what() << "\n";
            return std::nullopt;
        }
    }
    return overrides;
}

}  // namespace

// Hands the engine the events BeforeFrame left in the playback's list, which it holds by
// reference, so the playback must outlive it.
class ReplayPlayback::ReplayInput : public InputBackend {
  public:
    explicit ReplayInput(std::vector<InputEvent>& events) : _events(events) {}
    void Poll(std::vector<InputEvent>& events) override {
        // Events go after whatever the caller already has, and the list is emptied so that a
        // second poll in the same frame does not deliver them twice.
        events.insert(events.end(), _events.begin(), _events.end());
        _events.clear();
    }

  private:
    std::vector<InputEvent>& _events;
};

Recording LoadRecording(const std::string& path) {
    const RegularFileRead file = ReadRegularFile(path, MaxRecordingBytes);
    if (!file.bytes) {
        throw RecordingError(path + ": cannot read the recording: the path " + file.problem);
    }
    try {
        return ParseRecording(*file.bytes);
    } catch (const RecordingError& error) {
        throw RecordingError(path + ": " + error.what());
    }
}

ReplayPlayback::ReplayPlayback(Recording recording, std::vector<SceneOverride> overrides)
    : _recording(std::move(recording)), _overrides(std::move(overrides)) {}

ReplayPlayback::~ReplayPlayback() {
    if (_clockSet) {
        Clock::SetUtcNowOverride(nullptr);
    }
    // _root is set once the folder exists, so a playback that failed halfway through MakeFolders
    // is cleaned up here too, and one that never made a folder removes nothing.
    if (!_root.empty()) {
        BackgroundFlush::WaitForPendingWrites();  // no save lands in the folders while they are removed
        PlayerPrefs::Reload();
        std::error_code ignored;
        fs::remove_all(_root, ignored);
    }
}

std::unique_ptr<ReplayPlayback> ReplayPlayback::Open(const RunOptions& options, std::ostream& err) {
    Recording recording;
    try {
        recording = LoadRecording(*options.replay);
    } catch (const RecordingError& error) {
        err << "volley: " << error.what() << "\n";
        return nullptr;
    }
    std::optional<std::vector<SceneOverride>> overrides = RecordedOverrides(recording.header, err);
    if (!overrides) {
        return nullptr;
    }
    // The texts run parallel to the overrides, recorded ones first: recorded a and b with c on the
    // command line give a, b, c in both. This is a copy, so the header still shows MismatchWith
    // what was recorded.
    std::vector<std::string> texts = recording.header.sceneOverrides;
    for (const SceneOverride& change : options.sceneOverrides) {
        overrides->push_back(change);
        texts.push_back(change.text);
    }
    const std::string sceneName = fs::path(options.scene).filename().string();
    const std::optional<std::string> hash = SceneHash(options.scene, *overrides);
    if (!hash) {
        err << "volley: cannot read the scene description " << options.scene << " to check the recording\n";
        return nullptr;
    }
    if (const std::optional<std::string> problem = MismatchWith(recording.header, sceneName, *hash, texts)) {
        err << "volley: " << *options.replay << " cannot be replayed: " << *problem << "\n";
        return nullptr;
    }
    if (!recording.complete) {
        err << "volley: " << *options.replay << " ends at frame " << recording.frameCount
            << " without its end (the game was cut short there); it plays to there\n";
    }
    std::unique_ptr<ReplayPlayback> playback(new ReplayPlayback(std::move(recording), std::move(*overrides)));
    if (!playback->MakeFolders(err)) {
        return nullptr;
    }
    return playback;
}

std::unique_ptr<ReplayPlayback> ReplayPlayback::ForRecording(Recording recording,
                                                             std::vector<SceneOverride> overrides,
                                                             std::ostream& err) {
    std::optional<std::vector<SceneOverride>> recorded = RecordedOverrides(recording.header, err);
    if (!recorded) {
        return nullptr;
    }
    recorded->insert(recorded->end(), overrides.begin(), overrides.end());
    std::unique_ptr<ReplayPlayback> playback(new ReplayPlayback(std::move(recording), std::move(*recorded)));
    if (!playback->MakeFolders(err)) {
        return nullptr;
    }
    return playback;
}

bool ReplayPlayback::MakeFolders(std::ostream& err) {
    std::error_code error;
    std::string pattern = (fs::temp_directory_path(error) / "volley-replay-XXXXXX").string();
    // mkdtemp replaces the Xs in place, so pattern holds the real folder name afterwards.
    if (error || mkdtemp(pattern.data()) == nullptr) {
        err << "volley: cannot make a private folder for the replay in " << pattern << "\n";
        return false;
    }
    _root = pattern;
    _dataDir = (fs::path(_root) / "data").string();
    _configDir = (fs::path(_root) / "config").string();
    fs::create_directories(_dataDir, error);
    fs::create_directories(_configDir, error);
    const RecordingHeader& header = _recording.header;
    // The recording carries the save decoded, so it is encoded again before it goes into the data
    // folder. Without a recorded save or preferences no file is written for them.
    if (header.save) {
        std::istringstream json(*header.save);
        std::ostringstream bytes, problem;
        if (SaveEncodeCommand(json, bytes, problem) != 0) {
            err << "volley: the recording's save record cannot be used: " << problem.str();
            return false;
        }
        if (!WriteBytes(fs::path(_dataDir) / GameProgress::SaveIdentifier, bytes.str())) {
            err << "volley: cannot write the replay's save in " << _dataDir << "\n";
            return false;
        }
    }
    if (header.preferences && !WriteBytes(fs::path(_configDir) / PreferencesFileName, *header.preferences)) {
        err << "volley: cannot write the replay's preferences in " << _configDir << "\n";
        return false;
    }
    return true;
}

void ReplayPlayback::Begin() {
    const RecordingHeader& header = _recording.header;
    Random::InitState(header.randomSeed);
    SeedShuffleGenerator(header.shuffleSeed);
    // Size before safe area: the recorder counts a size change as resetting the area to the whole
    // screen.
    Screen::SetSize(header.screenWidth, header.screenHeight);
    Screen::SetSafeArea(header.safeArea);
    const std::int64_t launch = header.launchTicks;
    // The clock runs on from the recorded launch: 1.5 seconds after startup it reads launchTicks
    // plus one and a half times TicksPerSecond. The lambda keeps its own copy of launch, so it
    // holds no pointer to this object.
    Clock::SetUtcNowOverride([launch] {
        return DateTime(launch + static_cast<std::int64_t>(Time::realtimeSinceStartup() *
                                                           static_cast<double>(DateTime::TicksPerSecond)),
                        DateTimeKind::Utc);
    });
    _clockSet = true;
}

InputBackend* ReplayPlayback::input() {
    if (!_input) {
        _input = std::make_unique<ReplayInput>(_events);
    }
    return _input.get();
}

bool ReplayPlayback::BeforeFrame(Engine& engine, std::ostream& err) {
    // The counter starts at 0, so the first call is frame 1, the number of the first recorded
    // item.
    ++_frame;
    _events.clear();
    // Only frames that carry something have an entry. With entries for 1 and 5, calls 2 to 4 find
    // 5 waiting, change nothing and keep _seconds from frame 1; call 5 takes the entry. The
    // entries must be in rising order: one whose number has passed would never match and would
    // hold up those behind it.
    if (_next >= _recording.frames.size() || _recording.frames[_next].frame != _frame) {
        return true;
    }
    const RecordedFrame& frame = _recording.frames[_next++];
    if (frame.frameSeconds) {
        _seconds = *frame.frameSeconds;
    }
    for (const ControlAction& action : frame.actions) {
        switch (action.kind) {
            case ControlAction::Kind::Click:
            case ControlAction::Kind::Set: {
                InputCommand command;
                command.kind = action.kind == ControlAction::Kind::Click ? InputCommand::Kind::Click
                                                                         : InputCommand::Kind::Set;
                command.name = action.name;
                command.value = action.value;
                const UiDriver::Result result = RunControlCommand(engine.scene(), command);
                if (!result.ok) {
                    err << "volley: the recording does not play in this game: in frame " << _frame << " it "
                        << (action.kind == ControlAction::Kind::Click ? "clicks " : "sets ") << action.name
                        << ", which the game refuses: " << result.message << "\n";
                    return false;
                }
                break;
            }
            case ControlAction::Kind::Pause:
            case ControlAction::Kind::Resume:
                engine.SetPaused(action.kind == ControlAction::Kind::Pause);
                break;
            case ControlAction::Kind::ScreenSize:
                Screen::SetSize(action.width, action.height);
                break;
            case ControlAction::Kind::SafeArea:
                Screen::SetSafeArea(action.area);
                break;
        }
    }
    // Set after the actions, for the engine's poll in the coming step; a copy, so the recording
    // stays whole.
    _events = frame.events;
    return true;
}

void ReplayPlayback::AfterFrame() {
    // Events the engine did not poll must not spill into a later frame.
    _events.clear();
}

}  // namespace volley
