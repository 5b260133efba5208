/*
 * Runs one game from its options to its exit status, with input from a person, a script, an
 * autoplayer or a recording. Starting picks the data folders, seed and input source before it
 * creates the engine, and works out what will end the run. Each frame then passes through the
 * front end, the due commands and the engine step before the statistics, recorder and trace look
 * at the result. Finishing writes the requested outputs while the engine still has its scene, and
 * then quits it. All of this shares one state object, whose `over` flag keeps further frames from
 * being played.
 */
#include "app/game_session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <optional>
#include <ostream>
#include <vector>

#include "app/balance/game_trace.h"
#include "app/core/control_command.h"
#include "app/core/game_setup.h"
#include "app/core/game_view.h"
#include "app/core/input_script.h"
#include "app/core/run_stats.h"
#include "app/front_end.h"
#include "app/interrupt_signals.h"
#include "app/planner/autoplayers.h"
#include "app/replay/replay_playback.h"
#include "app/replay/run_recorder.h"
#include "app/report.h"
#include "game/fx/fx_stats.h"
#include "game/session/game_progress.h"
#include "platform/core/random.h"
#include "platform/headless/scripted_input.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/time.h"
#include "platform/services/data_directories.h"
#include "platform/services/preferences.h"
#include "platform/ui/ui_driver.h"

namespace volley {
namespace {

// A run asked for rounds but no time stops after this much simulated time, so that it always ends.
constexpr double RoundsRunLimitSeconds = 24.0 * 3600.0;

bool WriteTextFile(const std::string& path, const std::string& text, const char* what, std::ostream& err) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // An open that failed is not tested separately: the stream stays in a failed state and the
    // check after the flush reports it. An existing file is replaced.
    file << text;
    file.flush();  // a full disk shows only here
    if (!file) {
        err << "volley: cannot write the " << what << " to " << path << "\n";
        return false;
    }
    return true;
}

// `interruptedBy`: the signal that ended the run early, or 0.
bool WriteReport(const RunOptions& options, Engine& engine, const RunStats& stats, int interruptedBy,
                 std::ostream& out, std::ostream& err) {
    // No report asked for counts as success, because a false result here makes the exit status 1.
    if (!options.report) {
        return true;
    }
    nlohmann::ordered_json report = BuildReport(engine, stats);
    if (interruptedBy != 0) {
        report["interrupted"] = InterruptSignals::Name(interruptedBy);
    }
    const std::string text = report.dump(2) + "\n";
    // A dash sends the report to the output stream, flushed so that a failed write shows in the
    // test that follows.
    if (*options.report == "-") {
        out << text << std::flush;
        if (!out) {
            err << "volley: cannot write the report to standard output\n";
            return false;
        }
        return true;
    }
    return WriteTextFile(*options.report, text, "report", err);
}

// Pointer commands go to the scripted input at their times; world points are projected through the
// main camera of the scene as it starts. Clicks and sets are carried out by the runner when their time
// comes.
void SchedulePointerCommands(const std::vector<InputCommand>& commands, ScriptedInput& input,
                             std::ostream& err) {
    // The scene must already be started, or there is no camera to find. Points are projected once,
    // so a camera that moves later does not shift them.
    Camera* camera = Camera::main();
    for (const InputCommand& command : commands) {
        if (command.kind == InputCommand::Kind::Click || command.kind == InputCommand::Kind::Set) {
            continue;
        }
        Vector2 point(static_cast<float>(command.x), static_cast<float>(command.y));
        if (command.world) {
            // Only this command is dropped; the rest of the script still runs.
            if (camera == nullptr) {
                err << "volley: line " << command.line << " of the input script needs a camera; skipped\n";
                continue;
            }
            // The command's two numbers are x and z on the plane where y is 0: (2, 5) becomes the
            // point (2, 0, 5).
            const Vector3 screen = camera->WorldToScreenPoint(
                Vector3(static_cast<float>(command.x), 0.0f, static_cast<float>(command.y)));
            point = Vector2(screen.x, screen.y);
        }
        const ScriptTime when = ScriptTime::At(command.time);
        switch (command.kind) {
            case InputCommand::Kind::Down:
                input.Press(when, point);
                break;
            case InputCommand::Kind::Move:
                input.Move(when, point);
                break;
            case InputCommand::Kind::Up:
                input.Release(when, point);
                break;
            // Not reached, as these kinds were skipped at the top of the loop.
            case InputCommand::Kind::Click:
            case InputCommand::Kind::Set:
                break;
        }
    }
}

// Prints a line of progress at most once per second of real time, however fast the simulated
// frames go by.
class ProgressPrinter {
  public:
    explicit ProgressPrinter(std::ostream& err) : _err(err), _start(Clock::now()), _last(_start) {}

    void Tick(Engine& engine, const RunStats& stats) {
        const auto now = Clock::now();
        if (now - _last < std::chrono::seconds(1)) {
            return;
        }
        _last = now;
        const double elapsed = std::chrono::duration<double>(now - _start).count();
        const GameView view = GameView::Of(engine.scene());
        _err << "volley: " << stats.roundsCompleted << " rounds done";
        if (view.progress != nullptr) {
            _err << ", round " << view.progress->Round() << ", balls " << view.progress->BallsCount();
        }
        // The rate is the average since the start, not over the last second: 120 rounds after 60
        // seconds print as 2. At least one second has passed by the first print, so the division
        // is never by zero.
        _err << ", " << static_cast<double>(stats.roundsCompleted) / elapsed << " rounds/s\n";
    }

  private:
    using Clock = std::chrono::steady_clock;
    std::ostream& _err;
    // Must stay declared before `_last`, which the constructor initializes from it.
    Clock::time_point _start;
    Clock::time_point _last;
};

}  // namespace

// Holds the run's options by copy, but the front end, streams, playback and signals by reference
// or pointer, so those must outlive it.
struct GameSession::State {
    State(const RunOptions& runOptions, FrontEnd& front, std::ostream& output, std::ostream& errors,
          ReplayPlayback* replay, const InterruptSignals* signals)
        : options(runOptions),
          frontEnd(front),
          out(output),
          err(errors),
          playback(replay),
          interrupts(signals),
          progress(errors) {}

    bool Start();
    bool Frame();
    int Finish();
    // The run cannot go on (a script's click a player could not make, a recording that went astray).
    bool Fail() {
        failed = true;
        over = true;
        return false;
    }

    // Members in the order they are needed: the engine goes before the input and the recorder it uses.
    RunOptions options;
    FrontEnd& frontEnd;
    std::ostream& out;
    std::ostream& err;
    ReplayPlayback* playback;
    const InterruptSignals* interrupts;
    std::unique_ptr<RunRecorder> recorder;
    std::vector<InputCommand> script;
    ScriptedInput input;
    InputBackend* player = nullptr;  // the person's input through the front end, when a person plays
    std::unique_ptr<Engine> engine;
    // These point into `script`, which must not grow or be reordered once they are filled in.
    std::vector<const InputCommand*> clicks;
    std::size_t nextClick = 0;
    RunStats stats;
    std::unique_ptr<Autoplayer> autoplayer;
    ProgressPrinter progress;
    std::optional<GameTrace> trace;
    bool untilRounds = false;
    bool untilQuit = false;
    bool realTime = false;
    double seconds = 0.0;
    // Counts for runs without a person at the input; one with a person ends by the clock, by
    // rounds or games, or by closing.
    long long frameLimit = 1;
    long long frame = 0;
    // `over` stops the frames for good, `failed` turns the exit status into 2, and `finished`
    // keeps the outputs from being written twice.
    bool over = false;
    bool failed = false;
    bool finished = false;
};

// The order matters: folders are set before preferences are read from them, random sources are
// seeded before the scene is built, and the scene exists before pointer commands are projected. On
// false the reason is already on `err`, or left to the recorder that could not be opened.
bool GameSession::State::Start() {
    Application::SetDataPath(options.assetsDir);
    // Warns only when a default folder will really be used, that is, when at least one of the two
    // was not given.
    if (!playback && !Application::homeFromEnvironment() && (!options.dataDir || !options.configDir)) {
        err << "volley: HOME is not set; the game keeps its data in "
            << options.dataDir.value_or(Application::persistentDataPath()) << " and its preferences in "
            << options.configDir.value_or(Application::configPath()) << "\n";
    }
    if (playback) {
        // A replay plays in folders of its own: the player's data is never touched.
        Application::SetPersistentDataPath(playback->dataDir());
        Application::SetConfigPath(playback->configDir());
    } else {
        if (options.dataDir) {
            Application::SetPersistentDataPath(*options.dataDir);
        }
        if (options.configDir) {
            Application::SetConfigPath(*options.configDir);
        }
    }
    std::optional<std::uint64_t> seed = options.seed;
    if (options.record && !playback) {
        // A recording needs a known seed, so a fresh one is drawn when none was asked for. Without
        // recording, a run with no seed is left unseeded here.
        seed = seed.value_or(FreshSeed());
        const std::string origin = options.autoplay      ? "autoplay " + options.player
                                   : options.inputScript ? "input script"
                                                         : "window";
        recorder = RunRecorder::Open(options, origin, *seed, err);
        if (!recorder) {
            return false;
        }
    }
    // Done after the folders are chosen, so that the preferences come from this run's folder.
    PlayerPrefs::Reload();
    if (playback) {
        playback->Begin();
    } else if (seed) {
        SeedAllRandomSources(*seed);
    }
    FxStats::Reset();
    if (options.inputScript) {
        try {
            script = LoadInputScript(*options.inputScript);
        } catch (const InputScriptError& error) {
            err << "volley: " << error.what() << "\n";
            return false;
        }
    }
    player = playback ? nullptr : frontEnd.input();
    // A recording takes precedence, then a person, and last the scripted input, which serves both
    // the script and the autoplayer.
    InputBackend* gameInput = playback ? playback->input() : player != nullptr ? player : &input;
    if (recorder) {
        // The game reads through the recorder's wrapper, so the recorder sits between it and
        // whichever source was chosen.
        gameInput = recorder->Wrap(gameInput);
    }
    // The loader keeps its own copies of the path and overrides, so the overrides apply again each
    // time the engine calls it. A replay uses the recorded overrides in place of the given ones.
    engine = CreateEngine(
        [scene = options.scene, overrides = playback ? playback->sceneOverrides() : options.sceneOverrides] {
            return LoadSceneWithOverrides(scene, overrides);
        },
        EngineBackends{gameInput, frontEnd.render()});
    try {
        // An override that does not fit the scene also ends up here, as a load error.
        engine->Start();
    } catch (const SceneLoadError& error) {
        err << "volley: " << error.what() << "\n";
        return false;
    }
    SchedulePointerCommands(script, input, err);
    for (const InputCommand& command : script) {
        if (command.kind == InputCommand::Kind::Click || command.kind == InputCommand::Kind::Set) {
            clicks.push_back(&command);
        }
    }
    // Stable, so that commands with the same time run in script order: a set and a click both at
    // 2.0 keep their places.
    std::stable_sort(clicks.begin(), clicks.end(),
                     [](const InputCommand* a, const InputCommand* b) { return a->time < b->time; });

    autoplayer = options.autoplay ? MakeAutoplayer(options.player, options.seed.value_or(0)) : nullptr;
    if (autoplayer && recorder) {
        // Tells the recorder of the controls the autoplayer clicks, by name.
        autoplayer->SetClickObserver([this](const std::string& name) { recorder->Click(name); });
    }
    if (recorder) {
        frontEnd.SetActionObserver([this](const ControlAction& action) { recorder->Action(action); });
    }
    if (options.trace) {
        trace.emplace();
    }
    untilRounds = options.rounds.has_value() || options.games.has_value();
    // A duration given in the options wins; otherwise a run for rounds or games gets the long
    // limit, and other runs get 0, which means one frame below unless a person plays or a
    // recording sets the count.
    seconds = options.seconds.value_or(untilRounds ? RoundsRunLimitSeconds : 0.0);
    // A person in the window plays until they close it; a timed run in the window counts real time.
    untilQuit = frontEnd.RunsUntilClosed() && !options.seconds && !untilRounds && !playback;
    realTime = player != nullptr;
    // With 10 seconds and a frame time of 0.02 this gives 500 frames. A duration that rounds to 0
    // frames still plays one.
    frameLimit = playback         ? playback->frameCount()
                 : seconds <= 0.0 ? 1
                                  : std::max(1LL, std::llround(seconds / options.frameTime));
    frontEnd.Started(*engine);
    return true;
}

// Returns whether the session goes on. True does not mean that a frame was played, and after false
// each further call returns false at once.
bool GameSession::State::Frame() {
    if (over || !(untilQuit || realTime || frame < frameLimit)) {
        over = true;
        return false;
    }
    // The front end goes first so that its events are handled before the engine is asked whether
    // the game wants to quit.
    if (!frontEnd.BeforeFrame(*engine) || engine->quitRequested()) {
        over = true;
        return false;
    }
    if (realTime && !untilQuit && !untilRounds && Time::realtimeSinceStartup() >= seconds) {
        over = true;
        return false;
    }
    if (!frontEnd.PlaysThisFrame()) {
        // Returns before the frame counter and the scripted commands, so a wait uses up neither.
        return true;  // the game waits for the front end
    }
    if (playback && !playback->BeforeFrame(*engine, err)) {
        return Fail();
    }
    // Clicks fall due like scripted pointer events: in the first frame that begins at or after them.
    while (nextClick < clicks.size() && clicks[nextClick]->time <= Time::realtimeSinceStartup() + 1e-9) {
        const InputCommand& click = *clicks[nextClick++];
        const UiDriver::Result result = RunControlCommand(engine->scene(), click);
        if (!result.ok) {
            // A click that a player could not make: the script does not describe a game that can be
            // played.
            err << "volley: " << *options.inputScript << ":" << click.line << ": cannot "
                << (click.kind == InputCommand::Kind::Set ? "set " : "click ") << click.name << ": "
                << result.message << "\n";
            return Fail();
        }
        // Recorded only once it has succeeded, and before the frame it precedes is recorded.
        if (recorder) {
            recorder->Action(ControlAction{
                click.kind == InputCommand::Kind::Set ? ControlAction::Kind::Set : ControlAction::Kind::Click,
                click.name, click.value});
        }
    }
    // Acts before the step, so that input it puts in can be read by the coming frame.
    if (autoplayer) {
        autoplayer->BeforeFrame(*engine, input);
    }
    // A replay takes the length of each frame from the recording and does not ask the front end.
    const double frameSeconds =
        playback ? playback->FrameSeconds() : frontEnd.FrameSeconds(options.frameTime);
    if (recorder) {
        recorder->Frame(frameSeconds);
    }
    engine->Step(frameSeconds);
    stats.AfterFrame(*engine);
    if (recorder) {
        // Takes the statistics, so it must follow their update for this frame.
        recorder->EndFrame(stats);
    }
    if (playback) {
        playback->AfterFrame();
    }
    frontEnd.AfterFrame(*engine);
    if (trace) {
        trace->AfterFrame(*engine);
    }
    ++frame;
    // Whichever target is reached first ends the run. The counts are compared with `>=`, so
    // passing a target within one frame ends it too.
    if ((options.rounds && stats.roundsCompleted >= *options.rounds) ||
        (options.games && stats.gameOvers >= *options.games)) {
        over = true;
        return false;
    }
    // Tested only after the step, so the recorder and trace have seen the whole frame before the
    // run ends.
    if (interrupts != nullptr && interrupts->caught() != 0) {
        over = true;  // the frame is over; the run ends as a quit does
        return false;
    }
    if (player == nullptr) {
        progress.Tick(*engine, stats);
    }
    return true;
}

// The first call gives 0 for success, 1 when an output could not be written or the rounds were cut
// short, and 2 when the run failed. A later call does none of the work again.
int GameSession::State::Finish() {
    if (finished) {
        return failed ? 2 : 0;
    }
    finished = true;
    over = true;
    // A failed run writes no report or trace and does not finish its recording.
    if (failed) {
        stats.Detach();
        engine->Quit();
        return 2;
    }
    const int interruptedBy = interrupts != nullptr ? interrupts->caught() : 0;
    // Must come before the engine quits, since the report is built from it.
    bool reported = WriteReport(options, *engine, stats, interruptedBy, out, err);
    if (recorder) {
        // The call stands first in the condition, so the recording is finished even when the
        // report could not be written. The trace below follows the same order.
        reported = recorder->Finish() && reported;
        frontEnd.SetActionObserver(nullptr);
    }
    if (trace) {
        trace->Finish(*engine);
        reported = WriteTextFile(*options.trace, trace->ToJson(), "trace", err) && reported;
    }
    // Without --seconds, the limit is ours and not what was asked for: say so, and fail.
    const bool gamesDone = options.games && stats.gameOvers >= *options.games;
    // Reaching the games target first, or being stopped by a signal, does not count as falling
    // short of the rounds.
    const bool cutShort = options.rounds && !options.seconds && stats.roundsCompleted < *options.rounds &&
                          !gamesDone && interruptedBy == 0;
    if (interruptedBy != 0) {
        err << "volley: stopped by " << InterruptSignals::Name(interruptedBy) << " after "
            << stats.roundsCompleted << " rounds\n";
    } else if (cutShort) {
        err << "volley: stopped at the limit of " << RoundsRunLimitSeconds << " simulated seconds with "
            << stats.roundsCompleted << " of " << *options.rounds << " rounds done\n";
    }
    stats.Detach();
    engine->Quit();
    return reported && !cutShort ? 0 : 1;
}

std::unique_ptr<GameSession> GameSession::Start(const RunOptions& options, FrontEnd& frontEnd,
                                                std::ostream& out, std::ostream& err,
                                                ReplayPlayback* playback,
                                                const InterruptSignals* interrupts) {
    // The session object exists only if the start succeeded; otherwise the state is released here
    // and the caller gets nullptr.
    auto state = std::make_unique<State>(options, frontEnd, out, err, playback, interrupts);
    if (!state->Start()) {
        return nullptr;
    }
    return std::unique_ptr<GameSession>(new GameSession(std::move(state)));
}

GameSession::GameSession(std::unique_ptr<State> state) : _state(std::move(state)) {}

GameSession::~GameSession() {
    // The observer captures the state, which is about to go, while the front end lives on; a
    // session dropped before it finished must take it back.
    if (_state && _state->recorder && !_state->finished) {
        _state->frontEnd.SetActionObserver(nullptr);
    }
}

bool GameSession::Frame() {
    return _state->Frame();
}

int GameSession::Finish() {
    return _state->Finish();
}

Engine& GameSession::engine() {
    // The reference is good only as long as the session lives.
    return *_state->engine;
}

const RunStats& GameSession::stats() const {
    return _state->stats;
}

long long GameSession::frames() const {
    // Counts frames that were played to the end, not the calls in which the front end made the
    // game wait.
    return _state->frame;
}

}  // namespace volley
