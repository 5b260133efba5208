#pragma once
// The browser's pointer events turned into the engine's, in the order they came: touch and mouse
// positions arrive in CSS pixels from the canvas's top left and leave in canvas pixels from the bottom
// left. Browser touch identifiers can be any number; each finger gets the smallest small id not in use
// while it is down, and gives it back when lifted or cancelled. Mouse buttons follow the browser's
// numbering turned into the engine's (left 0, right 1, middle 2). The browser's mouse events made up
// from touches never reach here: the page cancels them, and the input system already lets the first
// finger drive mouse button 0. Header-only and free of browser calls, so the native tests cover it.
// Main thread only.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/input/input_backend.h"
#include "platform/web/canvas_metrics.h"

namespace volley::web {

class BrowserPointerQueue {
  public:
    enum class TouchChange { Start, Move, End, Cancel };

    void SetMetrics(const CanvasMetrics& metrics) { _metrics = metrics; }
    const CanvasMetrics& metrics() const { return _metrics; }

    void Touch(TouchChange change, long identifier, double cssX, double cssY) {
        const bool lifted = change == TouchChange::End || change == TouchChange::Cancel;
        const int id = FingerId(identifier, change == TouchChange::Start, lifted);
        if (id < 0) {
            return;  // a move or end of a finger that went down before the page listened
        }
        static constexpr InputEventType Types[] = {InputEventType::TouchDown, InputEventType::TouchMove,
                                                   InputEventType::TouchUp, InputEventType::TouchCancel};
        _queued.push_back(InputEvent{Types[static_cast<int>(change)], _metrics.ToPixels(cssX, cssY), id});
    }

    void MouseMove(double cssX, double cssY) {
        _queued.push_back(InputEvent{InputEventType::PointerMove, _metrics.ToPixels(cssX, cssY), 0});
    }

    // `browserButton`: 0 left, 1 middle, 2 right; others are ignored.
    void MouseButton(bool down, int browserButton, double cssX, double cssY) {
        static constexpr int Engine[] = {0, 2, 1};
        if (browserButton < 0 || browserButton > 2) {
            return;
        }
        _queued.push_back(InputEvent{down ? InputEventType::MouseDown : InputEventType::MouseUp,
                                     _metrics.ToPixels(cssX, cssY), Engine[browserButton]});
    }

    void Poll(std::vector<InputEvent>& events) {
        events.insert(events.end(), _queued.begin(), _queued.end());
        _queued.clear();
    }

    int fingersDown() const { return static_cast<int>(_fingers.size()); }

  private:
    int FingerId(long identifier, bool start, bool lifted) {
        auto it = std::find_if(_fingers.begin(), _fingers.end(),
                               [identifier](const auto& entry) { return entry.first == identifier; });
        if (it == _fingers.end()) {
            if (!start) {
                return -1;
            }
            int id = 0;
            while (std::any_of(_fingers.begin(), _fingers.end(),
                               [id](const auto& entry) { return entry.second == id; })) {
                ++id;
            }
            it = _fingers.insert(_fingers.end(), {identifier, id});
        }
        const int id = it->second;
        if (lifted) {
            _fingers.erase(it);
        }
        return id;
    }

    CanvasMetrics _metrics;
    std::vector<InputEvent> _queued;
    std::vector<std::pair<long, int>> _fingers;  // browser identifier, small id
};

}  // namespace volley::web
