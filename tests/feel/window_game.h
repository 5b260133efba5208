#pragma once
// The game in a real window (on the Xvfb server the test runs under), played frame by frame with a
// fixed frame time, with keys and controller events handed to the window as its pump would.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/core/game_setup.h"
#include "app/core/game_view.h"
#include "app/window_play.h"
#include "platform/core/random.h"
#include "platform/desktop/desktop_window.h"
#include "platform/desktop/sdl_audio_session.h"
#include "platform/gl/image.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/services/data_directories.h"
#include "support/temp_data_folders.h"

namespace volley::test_support {

class WindowGame {
  public:
    static constexpr double FrameTime = 1.0 / 60.0;

    // With `sound`, the desktop's sound session plays through SDL's audio (the test picks the driver);
    // with `shown`, the window is on the X screen (what a window system does with it can be seen).
    explicit WindowGame(std::uint64_t seed = 7, bool withSound = false, bool shown = false) {
        SeedAllRandomSources(seed);
        WindowOptions options;
        options.width = 540;
        options.height = 960;
        options.exactSize = true;
        options.hidden = !shown;
        std::string error;
        window = DesktopWindow::Open(options, error);
        if (!window) {
            ADD_FAILURE() << "no window: " << error;
            return;
        }
        window->renderer().SetCapture(true);
        if (withSound) {
            sound = std::make_unique<SdlAudioSession>(Application::dataPath());
            window->AddListener([this](const SDL_Event& event) {
                sound->HandleEvent(event);
                return false;
            });
        }
        play = std::make_unique<WindowPlay>(*window, false);
        engine = CreateEngine(VOLLEY_DEFAULT_SCENE, EngineBackends{&play->input(), &window->renderer()});
        engine->Start();
        if (sound) {
            sound->Preload();
        }
    }
    ~WindowGame() {
        if (window) {
            EXPECT_TRUE(window->renderer().glErrors().empty()) << window->renderer().glErrors().front();
        }
        if (engine) {
            engine->Quit();
        }
        engine.reset();
        sound.reset();
        play.reset();
        window.reset();
    }
    bool ok() const { return engine != nullptr; }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            window->PumpEvents(*engine);
            play->BeforeFrame(*engine);
            engine->Step(FrameTime);
            play->AfterFrame(*engine, FrameTime);
        }
    }
    // Runs frames until `done` holds, at most `limit`; whether it came true.
    template <class Done>
    bool FramesUntil(Done done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            Frames(1);
        }
        return done();
    }

    void Send(const SDL_Event& event) { window->HandleEvent(event, *engine); }
    void Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        Send(event);
    }
    void ControllerButton(Uint8 button) {
        SDL_Event event{};
        event.type = SDL_CONTROLLERBUTTONDOWN;
        event.cbutton.button = button;
        Send(event);
    }
    void Stick(float x, float y) {
        for (auto [axis, value] :
             {std::pair{SDL_CONTROLLER_AXIS_LEFTX, x}, std::pair{SDL_CONTROLLER_AXIS_LEFTY, y}}) {
            SDL_Event event{};
            event.type = SDL_CONTROLLERAXISMOTION;
            event.caxis.axis = static_cast<Uint8>(axis);
            event.caxis.value = static_cast<Sint16>(value * 32767.0f);
            Send(event);
        }
    }

    GameView view() { return GameView::Of(engine->scene()); }
    // The first component of the kind on an object in play (not a template), or nullptr.
    template <class T>
    T* FirstActive() {
        for (T* component : engine->scene().FindComponents<T>()) {
            if (component->gameObject()->activeInHierarchy() && !component->gameObject()->IsTemplate()) {
                return component;
            }
        }
        return nullptr;
    }
    const Image& picture() const { return window->renderer().captured(); }

    TempDataFolders folders{"volley-feel"};
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<SdlAudioSession> sound;
    std::unique_ptr<WindowPlay> play;
    std::unique_ptr<Engine> engine;
};

}  // namespace volley::test_support
