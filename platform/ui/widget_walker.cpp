/*
 * Collects depth first from the scene's roots, parents before children, then sorts the flat list
 * by canvas order. Collect hands the nearest canvas's order down the recursion as a pointer, null
 * until a canvas is met.
 */
#include "platform/ui/widget_walker.h"

#include <algorithm>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace volley {
namespace {

// `canvasOrder` is set once under an enabled canvas.
void Collect(GameObject& object, const int* canvasOrder, std::vector<WidgetEntry>& out) {
    if (!object.activeInHierarchy()) {
        return;
    }
    int order = 0;
    const int* under = canvasOrder;
    if (const auto* canvas = object.GetComponent<Canvas>()) {
        if (!canvas->isActiveAndEnabled()) {
            return;
        }
        order = canvas->sortOrder();
        under = &order;
    }
    if (under != nullptr) {
        if (auto* rect = object.GetComponent<RectTransform>()) {
            out.push_back(WidgetEntry{&object, rect, *under});
        }
    }
    for (GameObject* child : object.children()) {
        Collect(*child, under, out);
    }
}

}  // namespace

void WalkWidgets(const Scene& scene, std::vector<WidgetEntry>& out) {
    out.clear();
    for (GameObject* root : scene.roots()) {
        Collect(*root, nullptr, out);
    }
    // The sort must be stable: entries of equal order keep the traversal order, so entries with
    // orders 1, 0, 1 come out as second, first, third.
    std::stable_sort(out.begin(), out.end(),
                     [](const WidgetEntry& a, const WidgetEntry& b) { return a.sortOrder < b.sortOrder; });
}

}  // namespace volley
