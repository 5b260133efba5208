#include "platform/desktop/sdl_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>

namespace volley {
namespace {

// The window's size as the X server has it; false on other window systems.
bool X11WindowSize(SDL_Window* window, int& width, int& height) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0) {
            width = attributes.width;
            height = attributes.height;
            return true;
        }
    }
#else
    (void)window;
    (void)width;
    (void)height;
#endif
    return false;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string& error) {
    // Without a Wayland session SDL's attempt at one only prints the Wayland library's complaint; the
    // window system and a bare console's display are what is left to try.
    if (SDL_getenv("WAYLAND_DISPLAY") == nullptr && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return nullptr;
    }
    // Without a display SDL falls back to drawing off the screen; a player would see nothing, so that
    // counts as no display unless the off-screen driver was asked for (tests, screenshots).
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        error = "no display to open a window on (set DISPLAY, or run with --headless)";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    int width = std::max(1, options.width);
    int height = std::max(1, options.height);
    SDL_Rect usable;
    if (!options.exactSize && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        // Leave room for the window's frame; keep the portrait shape.
        const float fit = std::min({1.0f, 0.92f * static_cast<float>(usable.h) / static_cast<float>(height),
                                    0.92f * static_cast<float>(usable.w) / static_cast<float>(width)});
        width = std::max(1, static_cast<int>(static_cast<float>(width) * fit));
        height = std::max(1, static_cast<int>(static_cast<float>(height) * fit));
    }
    width = std::max(width, MinimumWidth);
    height = std::max(height, MinimumHeight);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    std::unique_ptr<SdlWindow> window(new SdlWindow());
    window->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       width, height, flags);
    if (window->_window == nullptr) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window->_window, MinimumWidth, MinimumHeight);
    window->_context = SDL_GL_CreateContext(window->_window);
    if (window->_context == nullptr) {
        error = std::string("no OpenGL 3.3 context (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_GL_MakeCurrent(window->_window, window->_context);
    window->SetSwapInterval(0);
    return window;
}

// The null checks cover an Open that failed before the window or the context was made.
SdlWindow::~SdlWindow() {
    if (_context != nullptr) {
        SDL_GL_DeleteContext(_context);
    }
    if (_window != nullptr) {
        SDL_DestroyWindow(_window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::DrawableSize(int& width, int& height) const {
    // X11 has no high-DPI scaling of its own in SDL2: the drawable is the window.
    if (!X11WindowSize(_window, width, height)) {
        SDL_GL_GetDrawableSize(_window, &width, &height);
    }
}

void SdlWindow::WindowSize(int& width, int& height) const {
    if (!X11WindowSize(_window, width, height)) {
        SDL_GetWindowSize(_window, &width, &height);
    }
}

void SdlWindow::ToggleFullscreen() {
    _fullscreen = !_fullscreen;
    if (_fullscreen) {
        WindowSize(_windowedWidth, _windowedHeight);
        SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowFullscreen(_window, 0);
    // Back to the size it had, also where no window manager restores it and SDL keeps the display's.
    if (_windowedWidth > 0 && _windowedHeight > 0) {
        SDL_SetWindowSize(_window, _windowedWidth, _windowedHeight);
    }
}

// The value is remembered before clamping: 6 is stored as 6 and sent as 4, so a repeated 6 returns
// early. Negative values are sent as 0.
void SdlWindow::SetSwapInterval(int interval) {
    if (interval == _swapInterval) {
        return;
    }
    _swapInterval = interval;
    SDL_GL_SetSwapInterval(std::clamp(interval, 0, 4));
}

// With a nonzero swap interval this can wait for the display.
void SdlWindow::Present() {
    SDL_GL_SwapWindow(_window);
}

}  // namespace volley
