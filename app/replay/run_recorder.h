#pragma once
// Records a run of the game as it is played (`--record FILE`): the header when the run starts, then each
// frame's time, the actions done before it and the pointer events the game polled at its start. The file
// is appended to as the game goes: a chunk at every round's end and game over, and at least every
// FlushFrames frames, so that a crash keeps the game up to there; the end chunk when the run ends.
//
// The runner calls, in this order: Open (after the data and configuration folders are set, before the
// preferences are read and the scene loads); Wrap for the input back end the engine polls; then for each
// frame any number of Action calls, Frame with its time before the engine steps it, and EndFrame after
// it; Finish at the end (the destructor finishes too). A file that cannot be written stops the recording
// with a message; the game goes on.
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/run_options.h"
#include "app/replay/recording.h"
#include "app/replay/recording_format.h"
#include "platform/input/input_backend.h"

namespace volley {

class RunStats;

class RunRecorder {
  public:
    static constexpr long long FlushFrames = 3600;

    // Captures the save and the preferences the launch starts from and writes the header. `seed` is what
    // seeds both random sources (the caller seeds them with it). Nothing, after a message, when the file
    // cannot be made.
    static std::unique_ptr<RunRecorder> Open(const RunOptions& options, const std::string& origin,
                                             std::uint64_t seed, std::ostream& err);
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // The back end the engine polls: `inner`'s events, recorded. Owned by the recorder.
    InputBackend* Wrap(InputBackend* inner);
    void Action(const ControlAction& action) {
        NoteScreen();
        _actions.push_back(action);
    }
    void Click(const std::string& name) { Action(ControlAction{ControlAction::Kind::Click, name}); }
    void Frame(double seconds) {
        NoteScreen();
        _seconds = seconds;
    }
    void EndFrame(const RunStats& stats);
    // Writes what is left and the end chunk. False when the file could not be written (said on `err`).
    bool Finish();
    // Writes the frames so far as a chunk: the file then holds the game up to now (to share it, or
    // before the page that plays it goes away).
    void Flush();
    const std::string& path() const { return _path; }
    // Chunks written so far: a front end that keeps the file in a store of its own syncs it when this grows.
    long long chunksWritten() const { return _chunks; }

  private:
    class RecordingInput;

    RunRecorder(std::string path, std::ostream& err);
    // A change of the screen's size or safe area (the window resized) becomes an action, before the
    // action or frame that follows it.
    void NoteScreen();
    void Write(const std::string& bytes);

    std::string _path;
    std::ostream& _err;
    std::unique_ptr<std::ofstream> _file;
    RecordingEncoder _encoder;
    std::unique_ptr<RecordingInput> _input;
    std::vector<ControlAction> _actions;
    std::vector<InputEvent> _events;
    double _seconds = 0.0;
    int _screenWidth = 0;
    int _screenHeight = 0;
    Rect _safeArea;
    long long _rounds = 0;
    long long _gameOvers = 0;
    long long _chunks = 0;
    bool _failed = false;
    bool _finished = false;
};

// The seed of a recorded run that was given none: from the system's entropy, not the game's generators.
std::uint64_t FreshSeed();

}  // namespace volley
