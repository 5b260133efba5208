#pragma once
// The render world of a scene: the renderers and world-space labels that are enabled now. Renderers and
// labels join it when they are enabled and leave it when they are disabled, so building a frame reads
// the transforms of its members and never searches the scene for them.
//
// Once a frame, after the late callbacks (the scene services' EndFrame), the world builds a RenderFrame
// (see render_frame.h) through the main camera and hands it to its back end; without a back end
// (headless runs) it builds nothing. Widgets come from the scene's canvases through the widget walker,
// in the order the pointer selection uses.
//
// World labels: a Text that is under no canvas stands at its object's world position. It is drawn
// upright, centred on that point's screen projection, at fontSize scaled like the widgets' text (see
// widget_painter.h), so it reads the same at any distance; a label behind the camera is not drawn.
// Main thread only.
#include <vector>

#include "platform/render/render_backend.h"
#include "platform/render/render_frame.h"
#include "platform/scene/scene.h"
#include "platform/ui/widget_walker.h"

namespace volley {

class Camera;
class Renderer;
class Text;

class RenderWorld : public SceneService {
  public:
    // The back end is not owned; it must outlive the world (it usually outlives every scene).
    explicit RenderWorld(RenderBackend* backend = nullptr) : _backend(backend) {}

    // The render world of a component's scene, or nullptr when the scene has none.
    static RenderWorld* Of(const Scene* scene) { return scene ? scene->Service<RenderWorld>() : nullptr; }

    void SetBackend(RenderBackend* backend) { _backend = backend; }
    RenderBackend* backend() const { return _backend; }

    void Join(Renderer& renderer);
    void Leave(Renderer& renderer);
    void JoinLabel(Text& label);
    void LeaveLabel(Text& label);
    // Members in no particular order (leaving swaps the last member into the gap).
    const std::vector<Renderer*>& renderers() const { return _renderers; }
    const std::vector<Text*>& labels() const { return _labels; }

    // What the frame would draw now, through the main camera (an empty camera part without one).
    void BuildFrame(RenderFrame& frame) const;
    void EndFrame() override;

  private:
    void AddRenderer(RenderFrame& frame, const Renderer& renderer) const;
    void AddParticles(RenderFrame& frame, const Renderer& renderer) const;
    void AddLabel(RenderFrame& frame, const Camera& camera, const Text& label) const;

    RenderBackend* _backend = nullptr;
    std::vector<Renderer*> _renderers;
    std::vector<Text*> _labels;
    RenderFrame _frame;
    mutable std::vector<WidgetEntry> _widgets;  // the walk's buffer, kept to spare allocations
};

// Adds a render world drawing to `backend` (or to nothing) to a scene; call from a scene hook.
void AttachRenderWorld(Scene& scene, RenderBackend* backend);

}  // namespace volley
