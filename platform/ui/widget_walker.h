#pragma once
// The widgets of a scene in drawing order, the one order that the painter draws in and the pointer
// selection searches (from the top, that is from the back of the list).
//
// A widget is an object with a RectTransform under an enabled canvas, active in the hierarchy. Canvases
// with a higher sortOrder lie above those with a lower one (a nested canvas takes its own sortOrder);
// within one sortOrder, later objects in the hierarchy lie above earlier ones and children above their
// parents. A hidden (disabled) canvas hides its whole tree.
#include <vector>

namespace volley {

class GameObject;
class RectTransform;
class Scene;

struct WidgetEntry {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;
    int sortOrder = 0;
};

// Fills `out` (cleared first), bottom-most first.
void WalkWidgets(const Scene& scene, std::vector<WidgetEntry>& out);

}  // namespace volley
