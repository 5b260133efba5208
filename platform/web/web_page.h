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
// - turns the keys pressed on the canvas into play intents (browser_keys.h) for `onKey`, and takes the
//   keyboard focus to the canvas when it is touched or clicked;
// - pauses the application while the page is hidden (Engine::SetPaused), at once, so that what the
//   pause saves is written before the browser may drop the page; `onHidden` runs after that (the
//   caller writes the stored data out);
// - keeps going when the browser takes the WebGL context away (phones do in the background, or on a
//   GPU reset): the game pauses and draws nothing while it is lost; when it comes back, the renderer
//   is built anew (every GL object, the glyph atlas's texture too) and the game goes on. A context
//   that does not come back, or a renderer that cannot be built again, is reported once through
//   `onGraphicsLost` (the caller offers a reload).
// Main thread only; one page at a time.
#include <functional>
#include <memory>
#include <string>

#include "platform/gl/gl_renderer.h"
#include "platform/input/play_intent.h"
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

    // What the engine draws through: the current renderer, or nothing while the context is lost.
    RenderBackend& renderer() { return _drawing; }
    const CanvasMetrics& metrics() const { return _pointers.metrics(); }

    // From now on the page's visibility pauses and resumes `engine`; nullptr stops that.
    void Attach(Engine* engine, std::function<void()> onHidden);
    // Told of each pause and resume the page gives the attached engine (a recording keeps them).
    void SetPauseObserver(std::function<void(bool)> onPause) { _onPause = std::move(onPause); }
    // Before each frame: follows the canvas's size.
    void BeforeFrame();
    void UpdateSizes();
    // Each frame: counts how long a lost context has stayed away while the page shows.
    void CheckLostContext();

    void Poll(std::vector<InputEvent>& events) override { _pointers.Poll(events); }
    // The intents of the keys pressed on the canvas from now on; nullptr stops them.
    void SetKeyHandler(std::function<void(const PlayIntent&)> onKey) { _onKey = std::move(onKey); }
    // The keyboard's focus goes to the canvas.
    void TakeFocus();
    void OnKey(const PlayIntent& intent) {
        if (_onKey) {
            _onKey(intent);
        }
    }

    // The page's event handlers (web_page.cpp) report here.
    BrowserPointerQueue& pointers() { return _pointers; }
    void SetHidden(bool hidden);
    bool hidden() const { return _hidden; }

    // The graphics context: lost, given back, and the report of one that stays away.
    void OnContextLost();
    void OnContextRestored();
    bool contextLost() const { return _contextLost; }
    // `onGraphicsLost(reason)`: once, for a context that stays lost for `patienceSeconds` of visible
    // page, or a renderer that cannot be built again.
    void SetGraphicsLostHandler(std::function<void(const std::string&)> onGraphicsLost,
                                double patienceSeconds);

  private:
    // Forwards the engine's frames to the renderer of the moment.
    class Drawing : public RenderBackend {
      public:
        explicit Drawing(WebPage& page) : _page(page) {}
        void Draw(const RenderFrame& frame) override;

      private:
        WebPage& _page;
    };

    WebPage() = default;
    void UpdatePause();
    void GiveUpGraphics(const std::string& reason);

    std::string _canvas;
    std::string _fontPath;
    long _context = 0;
    std::unique_ptr<gl::GlRenderer> _renderer;
    Drawing _drawing{*this};
    bool _contextLost = false;
    bool _paused = false;  // what the engine was last told: hidden or without graphics
    double _lostVisibleSeconds = 0.0;
    double _lastCheck = 0.0;
    bool _gaveUp = false;
    std::function<void(const std::string&)> _onGraphicsLost;
    double _patienceSeconds = 5.0;
    BrowserPointerQueue _pointers;
    Engine* _engine = nullptr;
    std::function<void()> _onHidden;
    std::function<void(bool)> _onPause;
    std::function<void(const PlayIntent&)> _onKey;
    bool _hidden = false;
};

}  // namespace web
}  // namespace volley
