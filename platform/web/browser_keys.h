#pragma once
// The browser's keys as the desktop's play intents (play_intent.h), by the DOM's `key` value:
//   ArrowLeft / ArrowRight (Shift: fine), ArrowUp / ArrowDown, Tab (Shift+Tab: Previous),
//   " " and Enter: Confirm, Backspace: Back, Escape: Pause (which the page makes Back on a panel, as
//   the desktop window's Esc). Held arrows repeat (the browser's key repeat); a held Space, Enter,
//   Backspace or Escape acts once.
// The browser's own default is prevented for the keys it would use on the page: Space scrolls, Tab
// moves the focus off the canvas, Backspace goes back in some browsers. Header-only and free of
// browser calls, so the native tests cover it.
#include <optional>
#include <string_view>

#include "platform/input/play_intent.h"

namespace volley::web {

inline std::optional<PlayIntent> PlayIntentOfKey(std::string_view key, bool shift, bool repeat) {
    using K = PlayIntent::Kind;
    const auto once = [repeat](K kind) { return repeat ? std::nullopt : std::optional(PlayIntent{kind}); };
    if (key == "ArrowLeft") {
        return PlayIntent{K::Left, shift};
    }
    if (key == "ArrowRight") {
        return PlayIntent{K::Right, shift};
    }
    if (key == "ArrowUp") {
        return PlayIntent{K::Up, shift};
    }
    if (key == "ArrowDown") {
        return PlayIntent{K::Down, shift};
    }
    if (key == "Tab") {
        return PlayIntent{shift ? K::Previous : K::Next};
    }
    if (key == " " || key == "Enter") {
        return once(K::Confirm);
    }
    if (key == "Backspace") {
        return once(K::Back);
    }
    if (key == "Escape") {
        return once(K::Pause);
    }
    return std::nullopt;
}

inline bool PreventsBrowserDefault(std::string_view key) {
    return key == " " || key == "Backspace" || key == "Tab";
}

}  // namespace volley::web
