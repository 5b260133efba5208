#include "platform/web/web_page.h"

#include <algorithm>

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "platform/render/quality_settings.h"
#include "platform/render/screen.h"
#include "platform/scene/engine.h"
#include "platform/web/browser_keys.h"
#include "platform/web/webgl_context_reset.h"

namespace volley::web {
namespace {

// The browser's env(safe-area-inset-*) in CSS pixels (side: 0 top, 1 right, 2 bottom, 3 left), read
// from the padding of a probe element styled with them (made here when the page has none). 0 where
// the browser has no such inset.
// clang-format off
EM_JS(double, volley_safe_area_inset, (int side), {
    var probe = document.getElementById("volley-safe-area");
    if (!probe) {
        probe = document.createElement("div");
        probe.id = "volley-safe-area";
        // Fixed, invisible and deaf to pointer events, so the probe neither shifts the page's
        // layout nor catches touches meant for the canvas.
        probe.style.cssText = "position:fixed;left:0;top:0;visibility:hidden;pointer-events:none;" +
            "padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) " +
            "env(safe-area-inset-bottom,0px) env(safe-area-inset-left,0px)";
        document.body.appendChild(probe);
    }
    var style = getComputedStyle(probe);
    var inset = parseFloat([style.paddingTop, style.paddingRight, style.paddingBottom, style.paddingLeft][side]);
    return isFinite(inset) ? inset : 0;
});

// A canvas that is touched or clicked takes the keyboard focus: the pointer's default is prevented,
// and with it the browser's own focusing.
EM_JS(void, volley_focus_canvas, (const char* selector), {
    var canvas = document.querySelector(UTF8ToString(selector));
    if (canvas && document.activeElement !== canvas) canvas.focus({ preventScroll: true });
});
// clang-format on

EM_BOOL OnKeyDown(int /*type*/, const EmscriptenKeyboardEvent* event, void* self) {
    const std::optional<PlayIntent> intent =
        PlayIntentOfKey(event->key, event->shiftKey != 0, event->repeat != 0);
    if (intent) {
        static_cast<WebPage*>(self)->OnKey(*intent);
    }
    return PreventsBrowserDefault(event->key) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* self) {
    BrowserPointerQueue& pointers = static_cast<WebPage*>(self)->pointers();
    using Change = BrowserPointerQueue::TouchChange;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
        static_cast<WebPage*>(self)->TakeFocus();
    }
    const Change change = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? Change::Start
                          : type == EMSCRIPTEN_EVENT_TOUCHEND  ? Change::End
                          : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Change::Move
                                                               : Change::Cancel;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (touch.isChanged) {
            pointers.Touch(change, touch.identifier, static_cast<double>(touch.targetX),
                           static_cast<double>(touch.targetY));
        }
    }
    // Handled: the browser neither scrolls nor zooms, nor makes up mouse events from the touch. A
    // cancel cannot be prevented (the browser ignores that and warns), so it is left as it is.
    return change == Change::Cancel ? EM_FALSE : EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* self) {
    BrowserPointerQueue& pointers = static_cast<WebPage*>(self)->pointers();
    const double x = static_cast<double>(event->targetX), y = static_cast<double>(event->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        pointers.MouseMove(x, y);
    } else {
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            static_cast<WebPage*>(self)->TakeFocus();
        }
        pointers.MouseButton(type == EMSCRIPTEN_EVENT_MOUSEDOWN, event->button, x, y);
    }
    return EM_TRUE;
}

EM_BOOL OnVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* event, void* self) {
    static_cast<WebPage*>(self)->SetHidden(event->hidden != 0);
    return EM_FALSE;
}

// Handled: the browser is told (by the default being prevented) that the page wants the context back.
EM_BOOL OnContextLostEvent(int /*type*/, const void* /*reserved*/, void* self) {
    static_cast<WebPage*>(self)->OnContextLost();
    return EM_TRUE;
}

EM_BOOL OnContextRestoredEvent(int /*type*/, const void* /*reserved*/, void* self) {
    static_cast<WebPage*>(self)->OnContextRestored();
    return EM_TRUE;
}

}  // namespace

std::unique_ptr<WebPage> WebPage::Open(const std::string& canvas, const std::string& fontPath,
                                       std::string& error) {
    std::unique_ptr<WebPage> page(new WebPage());
    page->_canvas = canvas;
    page->_fontPath = fontPath;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;  // the renderer multisamples into its own framebuffer when asked
    attributes.premultipliedAlpha = EM_FALSE;
    // The browser may swap the picture out after each frame instead of copying it: screenshots read it
    // within a frame, or through the browser's own capture.
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(canvas.c_str(), &attributes);
    if (context <= 0) {
        error = "this browser gives the page no WebGL 2 context";
        return nullptr;
    }
    page->_context = static_cast<long>(context);
    emscripten_webgl_make_context_current(context);
    try {
        page->_renderer = std::make_unique<gl::GlRenderer>(fontPath);
    } catch (const std::exception& failure) {
        error = failure.what();
        return nullptr;
    }
    page->UpdateSizes();
    const char* target = page->_canvas.c_str();
    void* self = page.get();
    emscripten_set_touchstart_callback(target, self, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(target, self, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(target, self, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(target, self, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(target, self, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(target, self, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(target, self, EM_TRUE, OnMouse);
    emscripten_set_keydown_callback(target, self, EM_FALSE, OnKeyDown);
    emscripten_set_visibilitychange_callback(self, EM_FALSE, OnVisibility);
    emscripten_set_webglcontextlost_callback(target, self, EM_FALSE, OnContextLostEvent);
    emscripten_set_webglcontextrestored_callback(target, self, EM_FALSE, OnContextRestoredEvent);
    return page;
}

WebPage::~WebPage() {
    const char* target = _canvas.c_str();
    emscripten_set_touchstart_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextlost_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextrestored_callback(target, nullptr, EM_FALSE, nullptr);
    _renderer.reset();  // its GL objects go while the context still exists
    if (_context > 0) {
        emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(_context));
    }
}

// The page only borrows the engine: SetHidden calls it while the pointer is set, so it must stay
// alive until another Attach or the page's end. An empty onHidden is allowed.
void WebPage::Attach(Engine* engine, std::function<void()> onHidden) {
    _engine = engine;
    _onHidden = std::move(onHidden);
}

void WebPage::TakeFocus() {
    volley_focus_canvas(_canvas.c_str());
}

void WebPage::BeforeFrame() {
    UpdateSizes();
}

void WebPage::Drawing::Draw(const RenderFrame& frame) {
    if (_page._renderer && !_page._contextLost) {
        _page._renderer->Draw(frame);
    }
}

void WebPage::OnContextLost() {
    if (_contextLost) {
        return;
    }
    _contextLost = true;
    _lostVisibleSeconds = 0.0;
    _lastCheck = emscripten_get_now();
    // Its GL objects went with the context; deleting them now, while every GL call is a no-op, also
    // empties emscripten's name tables of them.
    _renderer.reset();
    UpdatePause();
}

void WebPage::OnContextRestored() {
    if (!_contextLost || _gaveUp) {
        return;
    }
    emscripten_webgl_make_context_current(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(_context));
    ResetWebGlContextState(_context);
    try {
        _renderer = std::make_unique<gl::GlRenderer>(_fontPath);
    } catch (const std::exception& failure) {
        _renderer.reset();
        GiveUpGraphics(failure.what());
        return;
    }
    _contextLost = false;
    UpdatePause();
}

void WebPage::SetGraphicsLostHandler(std::function<void(const std::string&)> onGraphicsLost,
                                     double patienceSeconds) {
    _onGraphicsLost = std::move(onGraphicsLost);
    _patienceSeconds = patienceSeconds;
}

void WebPage::GiveUpGraphics(const std::string& reason) {
    if (_gaveUp) {
        return;
    }
    _gaveUp = true;
    if (_onGraphicsLost) {
        _onGraphicsLost(reason);
    }
}

void WebPage::CheckLostContext() {
    if (!_contextLost || _gaveUp) {
        return;
    }
    // Only time the player can see counts: a page in the background gets its context back when shown.
    const double now = emscripten_get_now();
    if (!_hidden) {
        _lostVisibleSeconds += (now - _lastCheck) / 1000.0;
    }
    _lastCheck = now;
    if (_lostVisibleSeconds >= _patienceSeconds) {
        GiveUpGraphics("the browser did not give the graphics back");
    }
}

void WebPage::UpdatePause() {
    const bool paused = _hidden || _contextLost;
    if (paused != _paused && _engine != nullptr) {
        if (_onPause) {
            _onPause(paused);
        }
        _engine->SetPaused(paused);
    }
    _paused = paused;
}

void WebPage::UpdateSizes() {
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(_canvas.c_str(), &cssWidth, &cssHeight);
    const CanvasMetrics metrics = CanvasMetrics::For(cssWidth, cssHeight, emscripten_get_device_pixel_ratio(),
                                                     PixelBudget(QualitySettings::GetQualityLevel()));
    const SafeAreaInsets insets{volley_safe_area_inset(0), volley_safe_area_inset(1),
                                volley_safe_area_inset(2), volley_safe_area_inset(3)};
    const Rect safeArea = SafeAreaPixels(metrics, insets);
    const CanvasMetrics& old = _pointers.metrics();
    const bool resized = metrics.pixelWidth != old.pixelWidth || metrics.pixelHeight != old.pixelHeight ||
                         metrics.cssWidth != old.cssWidth || metrics.cssHeight != old.cssHeight;
    if (resized) {
        emscripten_set_canvas_element_size(_canvas.c_str(), metrics.pixelWidth, metrics.pixelHeight);
        _pointers.SetMetrics(metrics);
    }
    if (metrics.pixelWidth != Screen::width() || metrics.pixelHeight != Screen::height()) {
        Screen::SetSize(metrics.pixelWidth, metrics.pixelHeight);
    }
    if (!(Screen::safeArea() == safeArea)) {
        Screen::SetSafeArea(safeArea);
    }
    // Touch sizes are CSS pixels: as many canvas pixels as the canvas draws per CSS pixel (the larger of
    // its two ratios, which rounding of the canvas size parts by a little).
    Screen::SetPixelsPerPoint(static_cast<float>(std::max(metrics.scaleX(), metrics.scaleY())));
}

void WebPage::SetHidden(bool hidden) {
    if (hidden == _hidden) {
        return;
    }
    _hidden = hidden;
    UpdatePause();
    if (hidden && _onHidden) {
        _onHidden();
    }
}

}  // namespace volley::web
