#include "platform/register_platform_components.h"

#include "platform/physics/components/collider.h"
#include "platform/physics/components/physics_settings.h"
#include "platform/scene/component_registry.h"
#include "platform/services/feedback/feedback_player.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

namespace volley {

void RegisterPlatformComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CylinderCollider>("CylinderCollider");
    registry.Register<PrismCollider>("PrismCollider");
    registry.Register<Rigidbody>("Rigidbody");
    registry.Register<PhysicsSettings>("PhysicsSettings");
    registry.Register<Text>("Text");
    registry.Register<Canvas>("Canvas");
    registry.Register<Button>("Button");
    registry.Register<FeedbackPlayer>("FeedbackPlayer");
}

}  // namespace volley
