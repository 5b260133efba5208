/*
 * Events and frames meet here through a queue: OnEvent turns window events into intents as they
 * arrive, and BeforeFrame hands the scene to the player that works them off. The debug switch
 * skips that queue and takes effect at the next AfterFrame.
 */
#include "app/window_play.h"

#include "platform/desktop/desktop_window.h"
#include "platform/scene/engine.h"

namespace volley {

WindowPlay::WindowPlay(DesktopWindow& window, bool scripted)
    : _window(window), _scripted(scripted), _pointer(&window.input()), _play(_pointer) {
    // The listener keeps this object's address, so the object must stay in place while the window
    // delivers events.
    window.AddListener([this](const SDL_Event& event) { return OnEvent(event); });
}

bool WindowPlay::OnEvent(const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT &&
        (event.window.event == SDL_WINDOWEVENT_HIDDEN || event.window.event == SDL_WINDOWEVENT_MINIMIZED)) {
        if (!_scripted) {
            // Through the virtual finger, as the pause key is: a recording of the game keeps the tap.
            _play.Queue(PlayIntent{PlayIntent::Kind::Pause});
        }
        return false;  // the window's own handling goes on
    }
    const std::optional<PlayIntent> intent = _controls.Translate(event);
    if (!intent) {
        return false;
    }
    if (intent->kind == PlayIntent::Kind::ToggleDebug) {
        _debug = !_debug;
    } else if (!_scripted) {
        _play.Queue(*intent);
    }
    // A translated event counts as handled even when a scripted run has just dropped its intent.
    return true;
}

void WindowPlay::BeforeFrame(Engine& engine) {
    // Without a scene the queue is not touched, so an intent queued meanwhile waits for one.
    if (!_scripted && engine.HasScene()) {
        _play.BeforeFrame(engine.scene());
    }
}

void WindowPlay::AfterFrame(Engine& engine, double realFrameSeconds) {
    _overlay.AfterFrame(engine, realFrameSeconds, _window.renderer().drawCalls(), _debug);
}

}  // namespace volley
