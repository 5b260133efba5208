#include "platform/desktop/desktop_window.h"

#include <SDL.h>

#include <thread>

#include "platform/render/quality_settings.h"
#include "platform/render/screen.h"
#include "platform/scene/engine.h"

namespace volley {

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const WindowOptions& options, std::string& error) {
    std::unique_ptr<DesktopWindow> desktop(new DesktopWindow());
    desktop->_window = SdlWindow::Open(options, error);
    if (!desktop->_window) {
        return nullptr;
    }
    try {
        desktop->_renderer =
            std::make_unique<gl::GlRenderer>(gl::DefaultFontPath, options.programCacheFolder);
    } catch (const std::exception& failure) {
        error = failure.what();
        return nullptr;
    }
    desktop->UpdateSizes();
    return desktop;
}

DesktopWindow::~DesktopWindow() {
    _renderer.reset();  // its GL objects go while the context still exists
}

void DesktopWindow::UpdateSizes() {
    int drawableWidth = 0, drawableHeight = 0, windowWidth = 0, windowHeight = 0;
    _window->DrawableSize(drawableWidth, drawableHeight);
    _window->WindowSize(windowWidth, windowHeight);
    // Beyond what the context draws, the frame is drawn smaller and stretched: the camera, the widgets
    // and the pointer all work in the pixels that are drawn.
    const gl::DrawingSize drawing = _renderer->SetOutputSize(drawableWidth, drawableHeight);
    _input.SetSizes(windowWidth, windowHeight, drawing.width, drawing.height);
    if (drawing.width != Screen::width() || drawing.height != Screen::height()) {
        Screen::SetSize(drawing.width, drawing.height);
    }
    // A point is a window unit: the pixels drawn per unit on a high-DPI screen.
    if (windowWidth > 0) {
        Screen::SetPixelsPerPoint(static_cast<float>(drawing.width) / static_cast<float>(windowWidth));
    }
}

void DesktopWindow::HandleEvent(const SDL_Event& event, Engine& engine,
                                const std::function<void()>& onEscape) {
    for (const Listener& listener : _listeners) {
        if (listener(event)) {
            return;
        }
    }
    if (_input.Handle(event)) {
        return;
    }
    switch (event.type) {
        case SDL_QUIT:
            engine.RequestQuit();
            break;
        case SDL_KEYDOWN:
            if (event.key.repeat != 0) {
                break;
            }
            if (event.key.keysym.sym == SDLK_F11) {
                _window->ToggleFullscreen();
                UpdateSizes();  // where nothing changes (no window manager) no event says so
            } else if (event.key.keysym.sym == SDLK_q && (event.key.keysym.mod & KMOD_CTRL) != 0) {
                engine.RequestQuit();  // Ctrl+Q: the way the close button leaves
            } else if (event.key.keysym.sym == SDLK_ESCAPE && onEscape) {
                onEscape();
            }
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateSizes();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    engine.SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    engine.SetPaused(false);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    engine.RequestQuit();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void DesktopWindow::PumpEvents(Engine& engine, const std::function<void()>& onEscape) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        HandleEvent(event, engine, onEscape);
    }
}

void DesktopWindow::Present(bool paced, bool drawn) {
    const int vSync = QualitySettings::vSyncCount();
    _window->SetSwapInterval(vSync);
    if (drawn && _renderer->drawsOutput()) {
        _window->Present();  // a window too large to draw must not have its buffers touched at all
    }
    // A frame that swapped waits on vertical sync; one that did not has no swap to wait on, and sleeps
    // to the next frame's time like an unsynced one (at 60 a second without a target of the settings').
    const int target = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : drawn ? 0 : 60;
    if (!paced || (vSync > 0 && drawn) || target <= 0) {
        _nextFrame = {};
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
    const auto now = Clock::now();
    if (_nextFrame == Clock::time_point{} || now > _nextFrame + period) {
        _nextFrame = now + period;  // first frame, or far behind: start the rhythm again
        return;
    }
    std::this_thread::sleep_until(_nextFrame);
    _nextFrame += period;
}

}  // namespace volley
