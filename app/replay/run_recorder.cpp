/*
 * Records a run while it is played. Open captures the starting state in the header chunk; during
 * the game the wrapped input back end and NoteScreen collect events and actions in shared lists,
 * which EndFrame passes to the encoder with the frame time and then empties. Encoded frames gather
 * in memory until Flush writes them as one chunk. A write error during the game stops the
 * recording but not the game, and Finish adds the end chunk and closes the file.
 */
#include "app/replay/run_recorder.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "app/core/run_stats.h"
#include "app/replay/game_identity.h"
#include "game/session/game_progress.h"
#include "platform/render/screen.h"
#include "platform/services/data_directories.h"
#include "platform/services/date_time.h"
#include "platform/services/read_regular_file.h"
#include "save/save_commands.h"
#include "save/save_game.h"

namespace volley {
namespace {

// The preference file and the save as the game keeps them (preferences.cpp, GameProgress).
constexpr const char* PreferencesFileName = "prefs.json";
constexpr std::size_t MaxRecordBytes = 4u << 20;

std::optional<std::string> DecodedSave() {
    const std::string path = SaveGame::ResolvePath(GameProgress::SaveIdentifier, SaveGame::SavePath());
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    // A save that does not decode is set aside by the game, which then starts as without one.
    std::ostringstream json, ignored;
    if (SaveDecodeCommand(path, json, ignored) != 0) {
        return std::nullopt;
    }
    std::string text = json.str();
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

std::optional<std::string> PreferencesText() {
    const std::string path =
        (std::filesystem::path(Application::configPath()) / PreferencesFileName).string();
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return std::nullopt;
    }
    RegularFileRead file = ReadRegularFile(path, MaxRecordBytes);
    return file.bytes;
}

}  // namespace

class RunRecorder::RecordingInput : public InputBackend {
  public:
    RecordingInput(InputBackend* inner, std::vector<InputEvent>& events) : _inner(inner), _events(events) {}
    void Poll(std::vector<InputEvent>& events) override {
        const std::size_t before = events.size();
        if (_inner != nullptr) {
            _inner->Poll(events);
        }
        // Only what the inner back end added is recorded: with 2 events already there and 3 added,
        // those at indices 2 to 4 are copied. The caller's list is left as it is.
        _events.insert(_events.end(), events.begin() + static_cast<std::ptrdiff_t>(before), events.end());
    }

  private:
    InputBackend* _inner;
    std::vector<InputEvent>& _events;
};

std::uint64_t FreshSeed() {
    std::random_device entropy;
    // Two 32-bit draws fill the 64 bits, one in each half.
    return (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy();
}

RunRecorder::RunRecorder(std::string path, std::ostream& err) : _path(std::move(path)), _err(err) {}

RunRecorder::~RunRecorder() {
    Finish();
}

std::unique_ptr<RunRecorder> RunRecorder::Open(const RunOptions& options, const std::string& origin,
                                               std::uint64_t seed, std::ostream& err) {
    RecordingHeader header;
    header.version = ProgramVersion();
    header.buildKind = ProgramBuildKind();
    header.origin = origin;
    header.sceneName = std::filesystem::path(options.scene).filename().string();
    header.sceneHash = SceneHash(options.scene, options.sceneOverrides).value_or("");
    for (const SceneOverride& change : options.sceneOverrides) {
        header.sceneOverrides.push_back(change.text);
    }
    // One seed serves both generators, while a replay seeds each from its own field; the caller
    // must seed the game with this same value, which is only noted here.
    header.randomSeed = seed;
    header.shuffleSeed = seed;
    header.launchTicks = DateTime::UtcNow().Ticks();
    header.save = DecodedSave();
    header.preferences = PreferencesText();
    header.screenWidth = Screen::width();
    header.screenHeight = Screen::height();
    header.pixelRatio = 1.0;
    header.safeArea = Screen::safeArea();

    std::unique_ptr<RunRecorder> recorder(new RunRecorder(*options.record, err));
    recorder->_screenWidth = header.screenWidth;
    recorder->_screenHeight = header.screenHeight;
    recorder->_safeArea = header.safeArea;
    recorder->_file = std::make_unique<std::ofstream>(*options.record, std::ios::binary | std::ios::trunc);
    if (!*recorder->_file) {
        err << "volley: cannot write the recording to " << *options.record << "\n";
        // Keeps the destructor's Finish from writing chunks to a file that did not open.
        recorder->_finished = true;
        return nullptr;
    }
    recorder->Write(recorder->_encoder.Begin(header));
    if (recorder->_failed) {
        recorder->_finished = true;
        return nullptr;
    }
    return recorder;
}

InputBackend* RunRecorder::Wrap(InputBackend* inner) {
    _input = std::make_unique<RecordingInput>(inner, _events);
    return _input.get();
}

void RunRecorder::NoteScreen() {
    if (Screen::width() != _screenWidth || Screen::height() != _screenHeight) {
        _screenWidth = Screen::width();
        _screenHeight = Screen::height();
        // A size change is taken to make the whole screen the safe area. Going to 1000 by 500 sets
        // the base to 0, 0, 1000, 500, so an area of 0, 20, 1000, 480 adds a second action after
        // the size, and a full one adds none.
        _safeArea = Rect{0.0f, 0.0f, static_cast<float>(_screenWidth), static_cast<float>(_screenHeight)};
        _actions.push_back(
            ControlAction{ControlAction::Kind::ScreenSize, "", "", _screenWidth, _screenHeight});
    }
    if (Screen::safeArea() != _safeArea) {
        _safeArea = Screen::safeArea();
        _actions.push_back(ControlAction{ControlAction::Kind::SafeArea, "", "", 0, 0, _safeArea});
    }
}

void RunRecorder::Write(const std::string& bytes) {
    // After a failure later calls return here, so the message appears once; empty bytes come from
    // TakeFramesChunk when no frame is waiting.
    if (_failed || bytes.empty()) {
        return;
    }
    _file->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    _file->flush();  // a chunk is on its way to the disk before the game goes on: a crash keeps it
    ++_chunks;
    if (!*_file) {
        _err << "volley: cannot write the recording to " << _path << " (disk full?); it stops at frame "
             << _encoder.frames() << " and the game goes on\n";
        _failed = true;
    }
}

void RunRecorder::Flush() {
    if (_finished) {
        return;
    }
    Write(_encoder.TakeFramesChunk());
}

void RunRecorder::EndFrame(const RunStats& stats) {
    _encoder.AddFrame(_seconds, _actions, _events);
    _actions.clear();
    _events.clear();
    // A chunk is cut when a round or a game ends, so a crash soon after keeps it, and otherwise
    // once FlushFrames frames wait, which bounds what a crash can lose.
    if (stats.roundsCompleted != _rounds || stats.gameOvers != _gameOvers ||
        _encoder.pendingFrames() >= FlushFrames) {
        _rounds = stats.roundsCompleted;
        _gameOvers = stats.gameOvers;
        Flush();
    }
}

bool RunRecorder::Finish() {
    if (!_finished) {
        // Flush does nothing once _finished is set, so it must run first; Write does not look at
        // _finished, so the end chunk still goes out, after the last frames. A second call, such
        // as the destructor's, only reports the result again.
        Flush();
        _finished = true;
        Write(_encoder.EndChunk());
        _file->close();
    }
    return !_failed;
}

}  // namespace volley
