#include "platform/ui/widget_walker.h"

#include <algorithm>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace volley {
namespace {

constexpr std::size_t MaxTopCanvases = 64;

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

// Whether `a` comes before `b` in the hierarchy's order (a parent before its children, earlier
// siblings and their trees before later ones). Neither is an ancestor of the other here: both are
// top-most canvases.
bool ComesBefore(const Scene& scene, const GameObject* a, const GameObject* b) {
    const auto depth = [](const GameObject* object) {
        int d = 0;
        for (; object->parent() != nullptr; object = object->parent()) {
            ++d;
        }
        return d;
    };
    int da = depth(a), db = depth(b);
    for (; da > db; --da) {
        a = a->parent();
    }
    for (; db > da; --db) {
        b = b->parent();
    }
    while (a->parent() != b->parent()) {
        a = a->parent();
        b = b->parent();
    }
    const std::vector<GameObject*>& siblings = a->parent() ? a->parent()->children() : scene.roots();
    for (const GameObject* sibling : siblings) {
        if (sibling == a || sibling == b) {
            return sibling == a && a != b;
        }
    }
    return false;
}

bool UnderAnotherCanvas(const GameObject& object) {
    for (const GameObject* at = object.parent(); at != nullptr; at = at->parent()) {
        if (at->GetComponent<Canvas>() != nullptr) {
            return true;
        }
    }
    return false;
}

}  // namespace

void WalkWidgets(const Scene& scene, std::vector<WidgetEntry>& out) {
    out.clear();
    const CanvasList* list = CanvasList::Of(&scene);
    if (list == nullptr) {
        return;
    }
    // Only the enabled canvases' trees hold widgets: walk each top-most one (a canvas under another is
    // walked with it, or hidden with it) in the hierarchy's order, as a walk of the whole scene would meet
    // them. A handful of canvases; a scene of thousands of objects.
    GameObject* tops[MaxTopCanvases];
    std::size_t count = 0;
    for (const Canvas* canvas : list->canvases()) {
        GameObject* object = canvas->gameObject();
        if (UnderAnotherCanvas(*object)) {
            continue;
        }
        if (count == MaxTopCanvases) {
            // More top-most canvases than any scene has: the whole walk.
            out.clear();
            for (GameObject* root : scene.roots()) {
                Collect(*root, nullptr, out);
            }
            count = 0;
            break;
        }
        std::size_t at = count++;
        for (; at > 0 && ComesBefore(scene, object, tops[at - 1]); --at) {
            tops[at] = tops[at - 1];
        }
        tops[at] = object;
    }
    for (std::size_t i = 0; i < count; ++i) {
        Collect(*tops[i], nullptr, out);
    }
    // Stable, without the temporary buffer std::stable_sort would take each time: the widgets are in
    // walk order, and few sort orders are in use.
    for (std::size_t i = 1; i < out.size(); ++i) {
        const WidgetEntry entry = out[i];
        std::size_t j = i;
        for (; j > 0 && out[j - 1].sortOrder > entry.sortOrder; --j) {
            out[j] = out[j - 1];
        }
        out[j] = entry;
    }
}

}  // namespace volley
