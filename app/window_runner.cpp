#include "app/window_runner.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>

#include "app/balance/child_process.h"
#include "app/core/game_view.h"
#include "app/desktop_links.h"
#include "app/front_end.h"
#include "app/headless_runner.h"
#include "app/replay/export_recording.h"
#include "app/replay/kept_recordings.h"
#include "app/replay/run_recorder.h"
#include "app/window_play.h"
#include "app/window_replay.h"
#include "platform/desktop/desktop_window.h"
#include "platform/desktop/sdl_audio_session.h"
#include "platform/render/changed_frames_only.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/services/data_directories.h"
#include "platform/services/preferences.h"
#include "platform/ui/quit_control.h"
#include "platform/ui/ui_driver.h"

namespace volley {
namespace {}  // namespace

bool OpenPausePanel(Engine& engine) {
    Scene& scene = engine.scene();
    return !GameView::Of(scene).PausePanelVisible() && UiDriver::Click(scene, "PauseButton");
}

std::string AnswerEscape(Engine& engine) {
    Scene& scene = engine.scene();
    const GameObject* settings = UiDriver::FindByName(scene, "SettingsPanel");
    const char* control = nullptr;
    if (settings != nullptr && settings->activeInHierarchy()) {
        control = "CloseSettingsButton";
    } else if (GameView::Of(scene).PausePanelVisible()) {
        control = "ResumeButton";
    } else if (!GameView::Of(scene).GameOverVisible()) {
        return OpenPausePanel(engine) ? "PauseButton" : "";
    }
    return control != nullptr && UiDriver::Click(scene, control) ? control : "";
}

namespace {

class WindowFrontEnd : public FrontEnd {
  public:
    WindowFrontEnd(DesktopWindow& window, SdlAudioSession& sound, bool scripted, std::ostream& err)
        : _window(window),
          _sound(sound),
          _scripted(scripted),
          _play(window, scripted),
          _frames(window.renderer()),
          _err(err) {
        // The window pauses the game when it loses the focus (DesktopWindow); a recording keeps it.
        window.AddListener([this](const SDL_Event& event) {
            if (event.type == SDL_WINDOWEVENT && PictureLost(event.window.event)) {
                _frames.Invalidate();
            }
            if (event.type == SDL_WINDOWEVENT && _observe) {
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    _observe(ControlAction{ControlAction::Kind::Pause});
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    _observe(ControlAction{ControlAction::Kind::Resume});
                }
            }
            return false;
        });
        // W watches the game so far in a window of its own, E exports it (with the buttons of the
        // pause panel and the game-over view for the first).
        window.AddListener([this](const SDL_Event& event) {
            if (event.type != SDL_KEYDOWN || event.key.repeat != 0 || _recorder == nullptr) {
                return false;
            }
            if (event.key.keysym.sym == SDLK_w) {
                _watchWanted = true;
                return true;
            }
            if (event.key.keysym.sym == SDLK_e) {
                Export();
                return true;
            }
            return false;
        });
    }

    void SetRecorder(RunRecorder* recorder) override { _recorder = recorder; }

    InputBackend* input() override { return _scripted ? nullptr : &_play.input(); }
    // A frame that shows what the window shows already is neither drawn nor presented.
    RenderBackend* render() override { return &_frames; }

    bool BeforeFrame(Engine& engine) override {
        if (engine.reloads() != _preloadedFor) {
            // The first frame of a scene: its clips are made now rather than at their first sound.
            _sound.Preload();
            _preloadedFor = engine.reloads();
            // The desktop can quit from the pause panel; the scene keeps that control hidden elsewhere.
            if (GameObject* quit = UiDriver::FindByName(engine.scene(), QuitControl::ObjectName)) {
                quit->SetActive(true);
            }
            // The buttons that watch the game so far, shown where there is a recording to watch.
            if (_recorder != nullptr) {
                ShowWatchReplayButtons(engine.scene(), [this] { _watchWanted = true; });
            }
        }
        _window.PumpEvents(engine, [this, &engine] {
            const std::string clicked = AnswerEscape(engine);
            if (!clicked.empty() && _observe) {
                _observe(ControlAction{ControlAction::Kind::Click, clicked});
            }
        });
        _play.BeforeFrame(engine);
        return !engine.quitRequested();
    }

    double FrameSeconds(double scripted) override {
        if (_scripted) {
            return scripted;
        }
        const auto now = Clock::now();
        const double seconds =
            _last == Clock::time_point{} ? scripted : std::chrono::duration<double>(now - _last).count();
        _last = now;
        // Whole microseconds: a recording keeps a frame's time in a byte or two, and exactly.
        return std::round(seconds * 1e6) / 1e6;
    }

    void SetActionObserver(std::function<void(const ControlAction&)> observer) override {
        _observe = std::move(observer);
    }

    void AfterFrame(Engine& engine) override {
        const auto now = Clock::now();
        const double frameSeconds = _lastPresent == Clock::time_point{}
                                        ? 0.0
                                        : std::chrono::duration<double>(now - _lastPresent).count();
        _lastPresent = now;
        _play.AfterFrame(engine, frameSeconds);
        _window.Present(!_scripted, _frames.passedLast());
        if (_watchWanted) {
            _watchWanted = false;
            Watch();
        }
        _watchers.Reap();
    }

  private:
    // The game so far, played by a second engine in a program of its own: the game here stays as it is.
    void Watch() {
        _recorder->Flush();
        std::string error;
        if (_watchers.Start(_recorder->path(), error)) {
            _err << "volley: watching the replay of this game in a window of its own\n";
        } else {
            _err << "volley: cannot watch the replay: " << error << "\n";
        }
    }

    void Export() {
        _recorder->Flush();
        std::string error;
        const std::optional<std::string> path =
            ExportRecording(_recorder->path(), ExportFolder(Application::persistentDataPath()), error);
        if (path) {
            _err << "volley: the replay of this game is in " << *path << "\n";
            SDL_SetWindowTitle(_window.window().handle(), ("Volley: the replay is in " + *path).c_str());
        } else {
            _err << "volley: cannot export the replay: " << error << "\n";
        }
    }

    using Clock = std::chrono::steady_clock;

    // The window's picture may have gone (uncovered, shown again, resized): the next frame is drawn.
    static bool PictureLost(Uint8 event) {
        return event == SDL_WINDOWEVENT_EXPOSED || event == SDL_WINDOWEVENT_SHOWN ||
               event == SDL_WINDOWEVENT_RESTORED || event == SDL_WINDOWEVENT_SIZE_CHANGED ||
               event == SDL_WINDOWEVENT_MAXIMIZED;
    }

    DesktopWindow& _window;
    SdlAudioSession& _sound;
    bool _scripted;
    WindowPlay _play;
    ChangedFramesOnly _frames;
    std::function<void(const ControlAction&)> _observe;
    int _preloadedFor = -1;
    Clock::time_point _last{};
    Clock::time_point _lastPresent{};
    std::ostream& _err;
    RunRecorder* _recorder = nullptr;
    bool _watchWanted = false;
    ReplayWindows _watchers{OwnExecutable()};
};

}  // namespace

int RunWindow(const RunOptions& options, std::ostream& out, std::ostream& err) {
    if (options.replay) {
        return RunWindowReplay(options, out, err);  // a replay counts no launch and keeps no recording
    }
    WindowOptions windowOptions;
    if (options.size) {
        windowOptions.width = options.size->first;
        windowOptions.height = options.size->second;
        windowOptions.exactSize = true;
    }
    // The compiled shaders are kept with the game's data, for the next start.
    windowOptions.programCacheFolder =
        (std::filesystem::path(options.dataDir.value_or(Application::persistentDataPath())) / "ShaderCache")
            .string();
    std::string error;
    std::unique_ptr<DesktopWindow> window = DesktopWindow::Open(windowOptions, error);
    if (!window) {
        err << "volley: " << error << "\n";
        return 1;
    }
    const bool scripted = options.autoplay || options.inputScript.has_value();
    window->renderer().SetCapture(options.screenshot.has_value());
    SdlAudioSession sound(Application::dataPath());
    window->AddListener([&sound](const SDL_Event& event) {
        sound.HandleEvent(event);
        return false;
    });
    WindowFrontEnd frontEnd(*window, sound, scripted, err);
    std::optional<DesktopLinks> links;
    if (!scripted) {
        links.emplace();  // a person plays: "Rate us" and "More games" open the store's page
    }
    // A person's games are kept, the last few of them, to be watched again.
    RunOptions run = options;
    const std::string dataDir = options.dataDir.value_or(Application::persistentDataPath());
    const bool keep = !scripted && !options.record;
    if (keep) {
        run.record = NextKeptRecording(dataDir);
    }
    int status = RunGame(run, out, err, &frontEnd);
    if (keep) {
        PruneKeptRecordings(dataDir, PlayerPrefs::GetInt(KeptRecordingsKey, DefaultKeptRecordings));
    }
    if (options.screenshot) {
        if (!WritePng(*options.screenshot, window->renderer().captured(), error)) {
            err << "volley: cannot write the screenshot " << *options.screenshot << ": " << error << "\n";
            status = status == 0 ? 1 : status;
        }
    }
    return status;
}

}  // namespace volley
