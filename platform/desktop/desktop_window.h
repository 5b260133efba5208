#pragma once
// The game's window on the desktop: the SDL window with its OpenGL context, the OpenGL renderer
// drawing into it, the SDL input back end, and the event pump that connects them to the engine.
//
// Each frame the caller pumps the events (PumpEvents), steps the engine (which draws through
// renderer()) and presents the frame (Present). The pump:
// - passes mouse and finger events to the input back end, in order;
// - follows the window's drawable size into the engine's Screen (size and a full safe area), as the
//   renderer fits it within what the context draws (the pointer's pixels follow the same size), and the
//   pixels per window unit into Screen::pixelsPerPoint;
// - F11 switches fullscreen and back, and the layout follows the size the window really has then; Esc calls
// the caller's handler (the game opens its pause panel);
// - closing the window asks the engine to quit (the caller then runs the engine's quit path);
// - losing the focus pauses the application (Engine::SetPaused(true)), regaining it resumes it;
// - every event first goes to the listeners added with AddListener, in the order they were added (sound
//   and controllers, keyboard play); a listener that returns true has used the event up.
// Present follows the quality settings: vertical sync (QualitySettings::vSyncCount), otherwise, when
// pacing, the target frame rate (Application::targetFrameRate) by sleeping out the rest of the frame.
// Main thread only.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/sdl_input.h"
#include "platform/desktop/sdl_window.h"
#include "platform/gl/gl_renderer.h"

namespace volley {

class Engine;

class DesktopWindow {
  public:
    // nullptr with a one-line reason in `error` (no display, no OpenGL 3.3, a missing font).
    static std::unique_ptr<DesktopWindow> Open(const WindowOptions& options, std::string& error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    SdlWindow& window() { return *_window; }
    SdlInput& input() { return _input; }
    gl::GlRenderer& renderer() { return *_renderer; }

    // Sees each event before the window handles it; true: the event is used up.
    using Listener = std::function<bool(const SDL_Event&)>;
    void AddListener(Listener listener) { _listeners.push_back(std::move(listener)); }

    void PumpEvents(Engine& engine, const std::function<void()>& onEscape = nullptr);
    // Handles one event as the pump would (tests push synthetic events through here).
    void HandleEvent(const SDL_Event& event, Engine& engine, const std::function<void()>& onEscape = nullptr);
    // Shows the frame drawn; with `drawn` false nothing new was drawn and the buffers are left as they
    // are. With `paced`, the target frame rate is kept by vertical sync or, without it (or without a
    // swap to wait on), by sleeping to the next frame's time.
    void Present(bool paced, bool drawn = true);
    // Reads the drawable size into the renderer, Screen and the input's conversion.
    void UpdateSizes();

  private:
    DesktopWindow() = default;
    std::unique_ptr<SdlWindow> _window;
    std::unique_ptr<gl::GlRenderer> _renderer;
    SdlInput _input;
    std::vector<Listener> _listeners;
    std::chrono::steady_clock::time_point _nextFrame{};
};

}  // namespace volley
