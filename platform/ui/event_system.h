#pragma once
// The user-interface event system of a scene: it hands the pointer to widgets and keeps the current
// selection.
//
// Rules, as players know them from phone games:
// - A press goes to the top-most widget under the point, in the drawing order of the widget walker
//   (widget_walker.h), the order the painter draws in. Widgets that catch the pointer are those with a
//   live Selectable or with a RectTransform marked raycastTarget.
// - The press selects the nearest interactable Selectable on the hit object or its ancestors; a press
//   on nothing, on a plain raycast target or on a control that is not interactable clears the selection.
//   The selection stays after the release.
// - A button or toggle is clicked when the pointer is released over the control it was pressed on;
//   a cancelled touch never clicks. Moves while held are passed to the pressed control (sliders).
// - The focus is the control that keyboard and controller play would press (drawn with a ring by the
//   widget painter). It is separate from the selection, which only a pointer press moves.
// - The input system feeds the events at the beginning of each frame, before any component runs, so
//   a press on the touch panel selects it in the frame of the press.
// Main thread only.
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/input_system.h"
#include "platform/scene/scene.h"
#include "platform/ui/widget_walker.h"

namespace volley {

class Selectable;

class EventSystem : public SceneService, public PointerReader {
  public:
    EventSystem() = default;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The event system of the scene played by the engine this thread works with (Engine::ActiveScene),
    // or nullptr.
    static EventSystem* current();

    GameObject* currentSelectedGameObject() const { return _selected; }
    void SetSelectedGameObject(GameObject* object) { _selected = object; }
    const Selectable* focused() const { return _focused; }
    void SetFocused(const Selectable* control) { _focused = control; }

    // The top-most widget under the point, or nullptr.
    GameObject* RaycastAt(const Vector2& position) const;
    // Whether a pointer pressed on the control is still down (a button drawn pressed).
    bool IsPressed(const Selectable& control) const;
    // The control that a press at the point would select, or nullptr.
    Selectable* SelectableAt(const Vector2& position) const;

    // One pointer (a finger, or the mouse with id -1) pressed, moved or released.
    void PointerDown(int pointerId, const Vector2& position);
    void PointerMove(int pointerId, const Vector2& position);
    void PointerUp(int pointerId, const Vector2& position, bool canceled = false);

    // The frame's presses and releases: the touches when there are any, otherwise mouse button 0.
    void Process(const InputSystem& input) override;

    // A selectable that is going away (called by Selectable).
    void Forget(const Selectable& selectable);

    static constexpr int MousePointer = -1;

  private:
    struct Press {
        Selectable* control = nullptr;
        Vector2 position{0.0f};
    };

    std::unordered_map<int, Press> _presses;
    mutable std::vector<WidgetEntry> _widgets;  // the walk's buffer, kept to spare allocations
    GameObject* _selected = nullptr;
    const Selectable* _focused = nullptr;
};

// Adds the input system and the user-interface event system over it to a scene; call from a scene hook.
void AttachInput(Scene& scene, InputBackend* backend);

}  // namespace volley
