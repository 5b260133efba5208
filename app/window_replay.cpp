#include "app/window_replay.h"

#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ostream>
#include <sstream>

#include "app/front_end.h"
#include "app/game_session.h"
#include "app/replay/replay_playback.h"
#include "platform/desktop/desktop_window.h"
#include "platform/gl/image.h"
#include "platform/render/render_backend.h"
#include "platform/scene/engine.h"

namespace volley {
namespace {

constexpr double Speeds[] = {0.25, 0.5, 1.0, 2.0, 4.0, 8.0};
constexpr int NormalSpeed = 2;
constexpr double SeekSeconds = 5.0;
// At 8x on a slow machine the replay falls behind rather than freezing the window.
constexpr int MostFramesADraw = 240;

// The renderer, or nothing while the replay runs ahead to a place it seeks.
class SwitchedRender : public RenderBackend {
  public:
    explicit SwitchedRender(RenderBackend& inner) : _inner(inner) {}
    void Draw(const RenderFrame& frame) override {
        if (on) {
            _inner.Draw(frame);
        }
    }
    bool on = true;

  private:
    RenderBackend& _inner;
};

// The window as the replay's front end: no input, and a frame presented only when it was drawn.
class ReplayFrontEnd : public FrontEnd {
  public:
    ReplayFrontEnd(DesktopWindow& window, SwitchedRender& render) : _window(window), _render(render) {}
    InputBackend* input() override { return nullptr; }
    RenderBackend* render() override { return &_render; }
    bool RunsUntilClosed() const override { return false; }
    bool BeforeFrame(Engine& /*engine*/) override { return true; }
    double FrameSeconds(double scripted) override { return scripted; }
    void AfterFrame(Engine& /*engine*/) override {
        if (_render.on) {
            _window.Present(false);
        }
    }

  private:
    DesktopWindow& _window;
    SwitchedRender& _render;
};

class Viewer {
  public:
    Viewer(const RunOptions& options, Recording recording, DesktopWindow& window, std::ostream& out,
           std::ostream& err)
        : _options(options),
          _recording(std::move(recording)),
          _window(window),
          _render(window.renderer()),
          _frontEnd(window, _render),
          _out(out),
          _err(err) {
        _options.report.reset();  // a session started again for a seek reports nothing
        _options.record.reset();
    }

    bool Start() {
        End();
        _playback = ReplayPlayback::ForRecording(_recording, _options.sceneOverrides, _err);
        if (!_playback) {
            return false;
        }
        _session = GameSession::Start(_options, _frontEnd, _out, _err, _playback.get());
        _frame = 0;
        _ended = false;
        return _session != nullptr;
    }

    void End() {
        if (_session) {
            _session->Finish();
        }
        _session.reset();
        _playback.reset();
    }

    // One recorded frame, drawn or not; false at the recording's end.
    bool Step(bool draw) {
        if (_ended || !_session) {
            return false;
        }
        _render.on = draw;
        const bool played = _session->Frame();
        _render.on = true;
        if (!played) {
            _ended = true;
            Say("the end of the recording");
            return false;
        }
        ++_frame;
        return true;
    }

    // To `target` frames from the start: ahead from here, or from the start again.
    bool SeekTo(long long target) {
        target = std::clamp(target, 0LL, _recording.frameCount);
        if (target < _frame && !Start()) {
            return false;
        }
        while (_frame < target && Step(_frame + 1 == target)) {
        }
        if (_frame == 0) {
            Step(true);  // something to see
        }
        return true;
    }

    // Frames of the recording in `seconds` of its game time from `from`, ahead (or back when negative).
    long long FramesIn(double seconds, long long from) const {
        double time = 0.0;
        long long frame = from;
        while (frame > 0 && frame < _recording.frameCount && time < std::abs(seconds)) {
            time += FrameSecondsAt(seconds < 0 ? frame : frame + 1);
            frame += seconds < 0 ? -1 : 1;
        }
        return frame;
    }

    // The real time of a frame (1 for the first), as recorded.
    double FrameSecondsAt(long long frame) const {
        double seconds = 1.0 / 60.0;
        for (const RecordedFrame& recorded : _recording.frames) {
            if (recorded.frame > frame) {
                break;
            }
            if (recorded.frameSeconds) {
                seconds = *recorded.frameSeconds;
            }
        }
        return seconds;
    }

    double CurrentFrameSeconds() const { return std::max(1e-3, _playback ? _playback->FrameSeconds() : 0.0); }

    void Say(const std::string& what) {
        std::ostringstream line;
        line << "replay: frame " << _frame << " of " << _recording.frameCount << ", " << Speeds[_speed] << "x"
             << (_paused ? ", paused" : "") << (what.empty() ? "" : ": " + what);
        _err << "volley: " << line.str() << "\n" << std::flush;
        SDL_SetWindowTitle(_window.window().handle(), ("Volley " + line.str()).c_str());
    }

    // Keys of the viewer. The viewer polls the window's events itself: none reaches the game (no
    // input, no pause on losing the focus, no change of the recorded screen's size).
    bool HandleEvent(const SDL_Event& event) {
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
            _closed = true;
        }
        if (event.type != SDL_KEYDOWN) {
            return true;
        }
        const SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_ESCAPE || (key == SDLK_q && (event.key.keysym.mod & KMOD_CTRL) != 0)) {
            _closed = true;
        } else if (key == SDLK_SPACE) {
            _paused = !_paused;
            Say(_paused ? "paused" : "playing");
        } else if (key == SDLK_PERIOD) {
            _paused = true;
            Step(true);
            Say("one frame");
        } else if (key == SDLK_PLUS || key == SDLK_EQUALS || key == SDLK_KP_PLUS) {
            _speed = std::min<int>(_speed + 1, std::size(Speeds) - 1);
            Say("faster");
        } else if (key == SDLK_MINUS || key == SDLK_KP_MINUS) {
            _speed = std::max(_speed - 1, 0);
            Say("slower");
        } else if (key == SDLK_RIGHT || key == SDLK_LEFT || key == SDLK_HOME) {
            const long long target = key == SDLK_HOME    ? 0
                                     : key == SDLK_RIGHT ? FramesIn(SeekSeconds, _frame)
                                                         : FramesIn(-SeekSeconds, _frame);
            if (!SeekTo(target)) {
                _closed = true;
            }
            Say(key == SDLK_HOME ? "from the start" : key == SDLK_RIGHT ? "ahead" : "back");
        }
        return true;
    }

    // Plays until the window closes (or, with `untilEnd`, the recording ends).
    int Run(bool untilEnd) {
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        double owed = 0.0;  // recorded seconds the replay is behind the wall clock
        Say("playing");
        while (!_closed && !(untilEnd && _ended)) {
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0) {
                HandleEvent(event);
            }
            const auto now = Clock::now();
            const double real = std::min(0.25, std::chrono::duration<double>(now - last).count());
            last = now;
            if (_paused || _ended) {
                owed = 0.0;
                SDL_Delay(10);
                continue;
            }
            owed += real * Speeds[_speed];
            const double each = CurrentFrameSeconds();
            const long long frames =
                std::min<long long>(MostFramesADraw, std::llround(std::floor(owed / each)));
            if (frames <= 0) {
                SDL_Delay(2);
                continue;
            }
            owed -= static_cast<double>(frames) * each;
            owed = std::min(owed, each * MostFramesADraw);
            for (long long i = 0; i < frames && Step(i + 1 == frames); ++i) {
            }
        }
        return 0;
    }

    long long frame() const { return _frame; }

  private:
    RunOptions _options;
    Recording _recording;
    DesktopWindow& _window;
    SwitchedRender _render;
    ReplayFrontEnd _frontEnd;
    std::ostream& _out;
    std::ostream& _err;
    std::unique_ptr<ReplayPlayback> _playback;
    std::unique_ptr<GameSession> _session;
    long long _frame = 0;
    int _speed = NormalSpeed;
    bool _paused = false;
    bool _ended = false;
    bool _closed = false;
};

}  // namespace

ReplayWindows::~ReplayWindows() {
    // The replays are the game's windows: they close with it.
    for (const int pid : _running) {
        ::kill(pid, SIGTERM);
    }
    // A replay has nothing to write: one that has not gone within a second is ended.
    for (int waited = 0; waited < 100 && !_running.empty(); ++waited) {
        Reap();
        if (!_running.empty()) {
            SDL_Delay(10);
        }
    }
    for (const int pid : _running) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

bool ReplayWindows::Start(const std::string& recording, std::string& error) {
    const std::string& program = _program;
    std::vector<std::string> arguments = {program, "--replay", recording};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int status = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (status != 0) {
        error = "cannot start " + program + ": " + std::strerror(status);
        return false;
    }
    _running.push_back(pid);
    return true;
}

void ReplayWindows::Reap() {
    std::erase_if(_running, [](int pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

int RunWindowReplay(const RunOptions& options, std::ostream& out, std::ostream& err) {
    // Read and checked against this program and its scene before any window opens.
    std::unique_ptr<ReplayPlayback> checked = ReplayPlayback::Open(options, err);
    if (!checked) {
        return 2;
    }
    Recording recording = checked->recording();
    checked.reset();
    WindowOptions windowOptions;
    windowOptions.title = "Volley replay";
    windowOptions.width = std::max(1, recording.header.screenWidth);
    windowOptions.height = std::max(1, recording.header.screenHeight);
    std::string error;
    std::unique_ptr<DesktopWindow> window = DesktopWindow::Open(windowOptions, error);
    if (!window) {
        err << "volley: " << error << "\n";
        return 1;
    }
    window->renderer().SetCapture(options.screenshot.has_value());
    Viewer viewer(options, std::move(recording), *window, out, err);
    if (!viewer.Start()) {
        return 2;
    }
    viewer.Run(options.screenshot.has_value());
    viewer.End();
    if (options.screenshot && !WritePng(*options.screenshot, window->renderer().captured(), error)) {
        err << "volley: cannot write the screenshot " << *options.screenshot << ": " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace volley
