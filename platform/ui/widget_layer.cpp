#include "platform/ui/widget_layer.h"

#include <cmath>
#include <memory>

#include "platform/core/member_list.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "platform/ui/widget_painter.h"

namespace volley {
namespace {

// Pixels per world unit where the world's labels have their font size: the field of a 540 x 960 window
// as the game first framed it.
constexpr float ReferencePixelsPerUnit = 48.9f;

}  // namespace

void WidgetLayer::JoinLabel(Text& label) {
    AddMember(_labels, label, [](Text& t) -> int& { return t._worldIndex; });
}
void WidgetLayer::LeaveLabel(Text& label) {
    RemoveMember(_labels, label, [](Text& t) -> int& { return t._worldIndex; });
}

void WidgetLayer::AddLabel(RenderFrame& frame, const Camera& camera, const Text& label) const {
    if (label.text().empty()) {
        return;
    }
    const Vector3 world = label.gameObject()->position();
    const Vector3 screen = camera.WorldToScreenPoint(world);
    if (!(screen.z > camera.nearClipPlane())) {
        return;
    }
    // A label in the world grows and shrinks with the world (a block's number with its block): its font
    // size is pixels where one world unit is ReferencePixelsPerUnit pixels long.
    const Vector3 beside = camera.WorldToScreenPoint(world + camera.right());
    const float perUnit = std::hypot(beside.x - screen.x, beside.y - screen.y);
    const float pixels = label.fontSize() * perUnit / ReferencePixelsPerUnit;
    const float width = pixels * 8.0f;
    const Rect rect{screen.x - width * 0.5f, screen.y - pixels * 0.5f, width, pixels};
    frame.labels.push_back(WorldLabelDraw{
        world, screen, TextDraw{label.text(), rect, pixels, TextAlign::Center, label.color()}});
}

void WidgetLayer::AddTo(RenderFrame& frame, const Camera* camera) const {
    if (camera != nullptr) {
        for (const Text* label : _labels) {
            AddLabel(frame, *camera, *label);
        }
    }
    if (owner() != nullptr) {
        WalkWidgets(*owner(), _widgets);
        PaintWidgets(_widgets, owner()->Service<EventSystem>(), frame.widgets);
    }
}

void AttachWidgetLayer(Scene& scene) {
    WidgetLayer* layer = scene.AddService(std::make_unique<WidgetLayer>());
    if (RenderWorld* world = RenderWorld::Of(&scene)) {
        world->SetOverlay(layer);
    }
}

}  // namespace volley
