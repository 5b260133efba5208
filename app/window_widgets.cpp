/*
 * Builds canvases, panels and labels as ordinary scene objects. Each gets its rectangle from one
 * shared helper, then the component that draws or holds it. Panels and labels join the scene of
 * the parent they are given, so a canvas is made first.
 */
#include "app/window_widgets.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace volley {
namespace {

// Turning the raycast target off here covers all three widget kinds, so none of them blocks clicks
// meant for the scene below.
RectTransform* Place(GameObject& object, Vector2 anchorMin, Vector2 anchorMax) {
    auto* rect = object.AddComponent<RectTransform>();
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetRaycastTarget(false);
    return rect;
}

}  // namespace

GameObject* MakeOverlayCanvas(Scene& scene, const std::string& name, int sortOrder) {
    GameObject* object = scene.CreateObject(name);
    object->AddComponent<Canvas>()->SetSortOrder(sortOrder);
    Place(*object, Vector2(0.0f), Vector2(1.0f));
    return object;
}

GameObject* MakePanel(GameObject& parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                      const Color& color, float cornerRadius) {
    // The parent must already be in a scene, as its scene creates the child. Anchors from 0.25 to
    // 0.75 span half the parent.
    GameObject* object = parent.scene()->CreateObject(name, &parent);
    Place(*object, anchorMin, anchorMax);
    auto* graphic = object->AddComponent<Graphic>();
    graphic->SetColor(color);
    graphic->SetCornerRadius(cornerRadius);
    return object;
}

Text* MakeLabel(GameObject& parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                float fontSize, const Color& color, TextAlign align) {
    GameObject* object = parent.scene()->CreateObject(name, &parent);
    Place(*object, anchorMin, anchorMax);
    auto* text = object->AddComponent<Text>();
    text->SetFontSize(fontSize);
    text->SetColor(color);
    text->SetAlignment(align);
    // Returned with no string set; the caller keeps the pointer to fill it in, and must drop it
    // when the scene goes.
    return text;
}

}  // namespace volley
