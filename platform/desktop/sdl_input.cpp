/*
 * Turns SDL mouse and finger events into queued InputEvents. Handle converts each position as the
 * event arrives, with the sizes last given to SetSizes, and Poll hands the queue over and empties
 * it. A size change therefore affects only events handled after it.
 */
#include "platform/desktop/sdl_input.h"

#include <SDL.h>

#include <algorithm>

namespace volley {
namespace {

// -1 stands for a button without an index, such as a side button; Handle takes those without
// queueing them.
int ButtonIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

// At least 1 each, since FromWindow divides by the window size.
void SdlInput::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    _windowWidth = std::max(1, windowWidth);
    _windowHeight = std::max(1, windowHeight);
    _drawableWidth = std::max(1, drawableWidth);
    _drawableHeight = std::max(1, drawableHeight);
}

// Scales to pixels, then flips y. With a 400x800 window on an 800x1600 drawable, (100, 200)
// becomes (200, 1600 - 400) = (200, 1200).
Vector2 SdlInput::FromWindow(float x, float y) const {
    const float sx = static_cast<float>(_drawableWidth) / static_cast<float>(_windowWidth);
    const float sy = static_cast<float>(_drawableHeight) / static_cast<float>(_windowHeight);
    return Vector2(x * sx, static_cast<float>(_drawableHeight) - y * sy);
}

// SDL gives touch positions as fractions of the window, so only the drawable size matters.
Vector2 SdlInput::FromTouch(float x, float y) const {
    return Vector2(x * static_cast<float>(_drawableWidth), (1.0f - y) * static_cast<float>(_drawableHeight));
}

// With ids 0 and 1 down, lifting the first frees 0; the next new finger gets 0 while the other
// keeps 1.
int SdlInput::FingerId(std::int64_t finger, bool release) {
    auto it = _fingers.find(finger);
    int id = 0;
    if (it != _fingers.end()) {
        id = it->second;
    } else {
        // The smallest id not in use, so that ids stay small and a lifted finger's id is free again.
        while (std::any_of(_fingers.begin(), _fingers.end(),
                           [id](const auto& entry) { return entry.second == id; })) {
            ++id;
        }
        _fingers[finger] = id;
    }
    // Erased only after the lookup, so that the release event still carries the finger's id.
    if (release) {
        _fingers.erase(finger);
    }
    return id;
}

bool SdlInput::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            // Reported as taken although nothing is queued.
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                return true;
            }
            _queued.push_back(InputEvent{
                InputEventType::PointerMove,
                FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)), 0});
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) {
                return true;
            }
            const int button = ButtonIndex(event.button.button);
            if (button < 0) {
                return true;
            }
            _queued.push_back(InputEvent{
                event.type == SDL_MOUSEBUTTONDOWN ? InputEventType::MouseDown : InputEventType::MouseUp,
                FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)), button});
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool up = event.type == SDL_FINGERUP;
            const InputEventType type = event.type == SDL_FINGERDOWN ? InputEventType::TouchDown
                                        : up                         ? InputEventType::TouchUp
                                                                     : InputEventType::TouchMove;
            _queued.push_back(InputEvent{type, FromTouch(event.tfinger.x, event.tfinger.y),
                                         FingerId(static_cast<std::int64_t>(event.tfinger.fingerId), up)});
            return true;
        }
        default:
            return false;
    }
}

// Appends, so what the caller already has in `events` stays in front.
void SdlInput::Poll(std::vector<InputEvent>& events) {
    events.insert(events.end(), _queued.begin(), _queued.end());
    _queued.clear();
}

}  // namespace volley
