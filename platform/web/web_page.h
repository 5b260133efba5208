#pragma once
// The game's page in the browser: the canvas with its WebGL 2 context, the OpenGL renderer drawing
// into it, the touch and mouse input back end, and the page's events that reach the engine.
//
// Each frame the caller calls BeforeFrame, steps the engine (which draws through renderer()); the
// browser shows the picture when the frame's callback returns. The page:
// - follows the canvas's CSS size and the device pixel ratio into the canvas's pixel size, the
//   engine's Screen (size and the safe area from the browser's safe-area insets) and the input's
//   conversion;
// - passes touches (several fingers) and mouse events to the input back end, in order, and keeps the
//   browser from scrolling or zooming the page under a finger;
// - pauses the application while the page is hidden (Engine::SetPaused), at once, so that what the
//   pause saves is written before the browser may drop the page; `onHidden` runs after that (the
//   caller writes the stored data out).
// Main thread only; one page at a time.
#include <functional>
#include <memory>
#include <string>

#include "platform/gl/gl_renderer.h"
#include "platform/web/browser_pointer_queue.h"

namespace volley {

class Engine;

namespace web {

class WebPage : public InputBackend {
  public:
    // `canvas`: the CSS selector of the canvas ("#canvas"). nullptr with a reason in `error` when the
    // browser gives no WebGL 2 context or the font is missing.
    static std::unique_ptr<WebPage> Open(const std::string& canvas, const std::string& fontPath,
                                         std::string& error);
    ~WebPage() override;
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    gl::GlRenderer& renderer() { return *_renderer; }
    const CanvasMetrics& metrics() const { return _pointers.metrics(); }

    // From now on the page's visibility pauses and resumes `engine`; nullptr stops that.
    void Attach(Engine* engine, std::function<void()> onHidden);
    // Before each frame: follows the canvas's size.
    void BeforeFrame();
    void UpdateSizes();

    void Poll(std::vector<InputEvent>& events) override { _pointers.Poll(events); }

    // The page's event handlers (web_page.cpp) report here.
    BrowserPointerQueue& pointers() { return _pointers; }
    void SetHidden(bool hidden);
    bool hidden() const { return _hidden; }

  private:
    WebPage() = default;

    std::string _canvas;
    long _context = 0;
    std::unique_ptr<gl::GlRenderer> _renderer;
    BrowserPointerQueue _pointers;
    Engine* _engine = nullptr;
    std::function<void()> _onHidden;
    bool _hidden = false;
};

}  // namespace web
}  // namespace volley
