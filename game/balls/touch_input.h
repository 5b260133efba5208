#pragma once
// Turns the device's touches, or mouse button 0, into three class-wide events: a press began, a press
// moved (or is held), a press ended. Each carries the screen position (pixels, as the camera's
// screen-point-to-ray takes them) and an index: the touch's place in this frame's list of touches, or
// the mouse button number (0). The index is not a finger identifier.
//
// Input is passed on only while the user-interface selection rests on the touch panel: while another
// control holds the selection, or nothing does, no event is raised. Within one frame the checks run in
// the order begin, move, end, so a press raises begin then move, and the release frame raises only end.
// A touch held still, or cancelled by the system, raises nothing. Events are raised from the per-frame
// step, main thread only.
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class TouchInput : public Component {
  public:
    static inline Event<Vector2, int> InputBeginEvent;
    static inline Event<Vector2, int> InputMovingEvent;
    static inline Event<Vector2, int> InputEndedEvent;

    GameObject* touchPanel() const { return _touchPanel; }
    bool isTouch() const { return _isTouch; }

    void OnEnable() override;
    void Update() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_touchPanel", &TouchInput::_touchPanel).Field("_isTouch", &TouchInput::_isTouch);
    }

  private:
    void HandleTouches();
    void HandleMouse();

    // The user-interface object that must hold the selection; the touch source's own object when unset.
    GameObject* _touchPanel = nullptr;
    // True: the device's touch list; false: mouse button 0.
    bool _isTouch = false;
};

}  // namespace volley
