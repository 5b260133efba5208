/*
 * Enters a canvas in its scene's list on enable and takes it out on disable; only enabling creates
 * a missing list.
 */
#include "platform/ui/canvas.h"

#include <memory>

#include "platform/core/member_list.h"

namespace volley {

void Canvas::OnEnable() {
    if (Scene* owner = scene()) {
        CanvasList* list = CanvasList::Of(owner);
        if (list == nullptr) {
            list = owner->AddService(std::make_unique<CanvasList>());
        }
        list->Join(*this);
    }
}

void Canvas::OnDisable() {
    if (CanvasList* list = CanvasList::Of(scene())) {
        list->Leave(*this);
    }
}

void CanvasList::Join(Canvas& canvas) {
    // The lambda returns a reference, so the helper can write `_listIndex` as well as read it.
    AddMember(_canvases, canvas, [](Canvas& c) -> int& { return c._listIndex; });
}
void CanvasList::Leave(Canvas& canvas) {
    RemoveMember(_canvases, canvas, [](Canvas& c) -> int& { return c._listIndex; });
}

}  // namespace volley
