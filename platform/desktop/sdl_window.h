#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context made current on the calling
// thread. Portrait by default (540 x 960), shrunk to fit the display's usable area, resizable down to
// MinimumWidth x MinimumHeight (the least in which the game's layout fits with touch-sized controls)
// and high-DPI aware: the drawable size is in real pixels, which is what the camera, the widgets and the
// input use. Main thread only; one window per process.
//
// Sizes are read from the window system where SDL's own can be wrong: on X11 without a window manager,
// SDL takes a fullscreen request as done and reports the display's size while the window keeps its own
// (and, back from fullscreen, keeps reporting the display's), so the window's size is asked of the X
// server itself.
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;
typedef void* SDL_GLContext;

namespace volley {

inline constexpr int MinimumWidth = 360;
inline constexpr int MinimumHeight = 480;

struct WindowOptions {
    std::string title = "Volley";
    int width = 540;  // window size in screen units; shrunk to fit the display keeping the aspect, and
                      // raised to the minimum size
    int height = 960;
    bool exactSize = false;          // keep the size as given, for screenshots and tests
    bool hidden = false;             // no window on the screen (tests still draw into it)
    std::string programCacheFolder;  // where the renderer keeps its compiled shaders; empty: nowhere
};

class SdlWindow {
  public:
    // nullptr with the reason in `error` when there is no display or no OpenGL 3.3 context.
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* handle() const { return _window; }
    // Pixels of the framebuffer (larger than the window size on high-DPI screens).
    void DrawableSize(int& width, int& height) const;
    void WindowSize(int& width, int& height) const;
    // Fullscreen on the desktop's own resolution, or back to the window's size before it.
    void ToggleFullscreen();
    bool fullscreen() const { return _fullscreen; }
    // 0: no vertical synchronisation; n: one frame every n refreshes (where the driver allows it).
    void SetSwapInterval(int interval);
    void Present();

  private:
    SdlWindow() = default;
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    bool _fullscreen = false;
    int _windowedWidth = 0;
    int _windowedHeight = 0;
    int _swapInterval = -1;
};

}  // namespace volley
