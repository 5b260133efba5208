/*
 * Sends vibration requests to the page as arrays of doubles, after the constructor has asked once
 * whether the page can vibrate; if it cannot, requests end before reaching the page. Single
 * lengths and patterns share volley_vibrate.
 */
#include "platform/web/web_haptics_device.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "platform/web/canvas_metrics.h"

namespace volley::web {
namespace {

// clang-format off
EM_JS(int, volley_has_vibrate, (), {
    return typeof navigator !== "undefined" && typeof navigator.vibrate === "function" ? 1 : 0;
});

// `lengths` points at `count` doubles: on and off times in milliseconds, starting with on.
EM_JS(void, volley_vibrate, (const double* lengths, int count), {
    var pattern = [];
    for (var i = 0; i < count; ++i) pattern.push(HEAPF64[(lengths >> 3) + i]);
    try { navigator.vibrate(pattern.length === 1 ? pattern[0] : pattern); } catch (e) {}
});
// clang-format on

}  // namespace

WebHapticsDevice::WebHapticsDevice() : _hasVibrate(volley_has_vibrate() != 0) {}

void WebHapticsDevice::Vibrate(long long milliseconds) {
    if (!_hasVibrate) {
        return;
    }
    const double length = static_cast<double>(std::max(0LL, milliseconds));
    volley_vibrate(&length, 1);
}

void WebHapticsDevice::Vibrate(const std::vector<long long>& pattern, int /*repeat*/) {
    if (!_hasVibrate) {
        return;
    }
    // The pattern {100, 50} waits 100 ms and then vibrates for 50, so the browser gets {0, 100,
    // 50}.
    const std::vector<double> lengths = BrowserVibrationPattern(pattern);
    volley_vibrate(lengths.data(), static_cast<int>(lengths.size()));
}

void WebHapticsDevice::Cancel() {
    if (_hasVibrate) {
        // A length of 0 stops a vibration that is running; navigator.vibrate has no separate
        // cancel call.
        const double none = 0.0;
        volley_vibrate(&none, 1);
    }
}

}  // namespace volley::web
