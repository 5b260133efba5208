/*
 * When a control is destroyed, has its scene's event system forget it, if both exist.
 */
#include "platform/ui/selectable.h"

#include "platform/scene/scene.h"
#include "platform/ui/event_system.h"

namespace volley {

void Selectable::OnDestroy() {
    if (Scene* owner = scene()) {
        if (EventSystem* events = owner->Service<EventSystem>()) {
            events->Forget(*this);
        }
    }
}

}  // namespace volley
