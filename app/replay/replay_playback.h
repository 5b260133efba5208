#pragma once
// Plays a recording (`--replay FILE`): the run starts from the recording's header and is fed its frames.
// The game plays in private folders made for the replay, holding the recorded save and preferences, and
// removed afterwards, so that a replay never writes the player's save, preferences or analytics journal
// and counts no launch of theirs.
//
// The runner calls: Open (before it sets the data folders: use dataDir and configDir instead); Begin after
// the preferences are reloaded (seeds, screen, clock); input() as the engine's back end; then for each of
// frameCount() frames BeforeFrame (the recorded actions), FrameSeconds for the step, and AfterFrame.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/balance/scene_overrides.h"
#include "app/replay/recording.h"
#include "app/run_options.h"
#include "platform/input/input_backend.h"

namespace volley {

class Engine;

class ReplayPlayback {
  public:
    // Reads the file and checks it against this program and the scene (with the recorded overrides and
    // those of `options`); nothing after a message on `err` when it cannot play.
    static std::unique_ptr<ReplayPlayback> Open(const RunOptions& options, std::ostream& err);
    // The same for a recording already read, without the checks of version and scene (the fuzz target).
    static std::unique_ptr<ReplayPlayback> ForRecording(Recording recording,
                                                        std::vector<SceneOverride> overrides,
                                                        std::ostream& err);
    ~ReplayPlayback();
    ReplayPlayback(const ReplayPlayback&) = delete;
    ReplayPlayback& operator=(const ReplayPlayback&) = delete;

    const std::string& dataDir() const { return _dataDir; }
    const std::string& configDir() const { return _configDir; }
    // The scene overrides of the recorded run, then those of the command line.
    const std::vector<SceneOverride>& sceneOverrides() const { return _overrides; }
    const Recording& recording() const { return _recording; }

    // Seeds the random sources, sets the screen and the UTC clock as the recorded launch had them.
    void Begin();
    InputBackend* input();
    long long frameCount() const { return _recording.frameCount; }
    // Carries out the recorded actions before the coming frame. False, after a message, when the game
    // refuses one: the recording is not of this game.
    bool BeforeFrame(Engine& engine, std::ostream& err);
    double FrameSeconds() const { return _seconds; }
    void AfterFrame();

  private:
    class ReplayInput;

    ReplayPlayback(Recording recording, std::vector<SceneOverride> overrides);
    bool MakeFolders(std::ostream& err);

    Recording _recording;
    std::vector<SceneOverride> _overrides;
    std::string _root;
    std::string _dataDir;
    std::string _configDir;
    std::unique_ptr<ReplayInput> _input;
    std::vector<InputEvent> _events;
    std::size_t _next = 0;
    long long _frame = 0;
    double _seconds = 0.0;
    bool _clockSet = false;
};

// Reads a recording file (at most MaxRecordingBytes); throws RecordingError naming the file.
Recording LoadRecording(const std::string& path);
inline constexpr std::size_t MaxRecordingBytes = 16u << 20;

}  // namespace volley
