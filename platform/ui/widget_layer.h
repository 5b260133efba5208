#pragma once
// What a scene's frame draws over its renderers: the world labels and the widgets of its canvases. The
// layer is the render world's overlay (render_world.h); without a render world nothing asks it.
//
// World labels: a Text that is under no canvas stands at its object's world position. It joins the layer
// when it is enabled and leaves it when it is disabled. It is drawn upright, centred on that point's
// screen projection, at fontSize scaled like the widgets' text (see widget_painter.h), so it reads the
// same at any distance; a label behind the camera, or any label without a camera, is not drawn.
//
// Widgets come from the scene's canvases through the widget walker, in the order the pointer selection
// uses. Main thread only.
#include <vector>

#include "platform/render/render_world.h"
#include "platform/scene/scene.h"
#include "platform/ui/widget_walker.h"

namespace volley {

class Text;

class WidgetLayer : public SceneService, public FrameOverlay {
  public:
    // The widget layer of a component's scene, or nullptr when the scene has none.
    static WidgetLayer* Of(const Scene* scene) { return scene ? scene->Service<WidgetLayer>() : nullptr; }

    void JoinLabel(Text& label);
    void LeaveLabel(Text& label);
    // Members in no particular order (leaving swaps the last member into the gap).
    const std::vector<Text*>& labels() const { return _labels; }

    void AddTo(RenderFrame& frame, const Camera* camera) const override;

  private:
    void AddLabel(RenderFrame& frame, const Camera& camera, const Text& label) const;

    std::vector<Text*> _labels;
    mutable std::vector<WidgetEntry> _widgets;  // the walk's buffer, kept to spare allocations
};

// Adds the widget layer to a scene and makes it the overlay of the scene's render world; call from a scene
// hook, after AttachRenderWorld.
void AttachWidgetLayer(Scene& scene);

}  // namespace volley
