#pragma once
// Widgets that the window adds to a running scene in code (the debug overlay): a
// canvas of their own above the scene's, drawn and laid out like every widget of the scene
// description. They belong to the scene, so a reload takes them away; their owners make them again.
#include <string>

#include "platform/core/math.h"
#include "platform/render/mesh.h"
#include "platform/render/render_frame.h"

namespace volley {

class GameObject;
class Scene;
class Text;

// A canvas object covering the screen, that does not catch the pointer.
GameObject* MakeOverlayCanvas(Scene& scene, const std::string& name, int sortOrder);
// A plain rectangle between the anchors (fractions of the parent's rectangle).
GameObject* MakePanel(GameObject& parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                      const Color& color, float cornerRadius = 0.0f);
// A one-line label between the anchors.
Text* MakeLabel(GameObject& parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                float fontSize, const Color& color, TextAlign align);

}  // namespace volley
