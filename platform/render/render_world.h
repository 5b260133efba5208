#pragma once
// The render world of a scene: the renderers that are enabled now. Renderers join it when they are enabled
// and leave it when they are disabled, so building a frame reads the transforms of its members and never
// searches the scene for them.
//
// Once a frame, after the late callbacks (the scene services' EndFrame), the world builds a RenderFrame
// (see render_frame.h) through the main camera and hands it to its back end; without a back end
// (headless runs) it builds nothing. After the renderers, the frame's overlay adds what is drawn over
// them: the world labels and the widgets (platform/ui/widget_layer.h). Main thread only.
#include <vector>

#include "platform/render/render_backend.h"
#include "platform/render/render_frame.h"
#include "platform/scene/scene.h"

namespace volley {

class Camera;
class Renderer;

// What a frame draws over the scene's renderers. The user-interface layer sits above the render layer
// and registers its overlay here, so that the render layer knows no widget.
class FrameOverlay {
  public:
    virtual ~FrameOverlay() = default;
    // Adds the overlay's draws to `frame`; `camera` is the main camera, or nullptr without one.
    virtual void AddTo(RenderFrame& frame, const Camera* camera) const = 0;

  protected:
    FrameOverlay() = default;
    FrameOverlay(const FrameOverlay&) = default;
    FrameOverlay& operator=(const FrameOverlay&) = default;
};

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
    // Members in no particular order (leaving swaps the last member into the gap).
    const std::vector<Renderer*>& renderers() const { return _renderers; }
    // Not owned; it must outlive the world or be taken away first (nullptr).
    void SetOverlay(const FrameOverlay* overlay) { _overlay = overlay; }

    // What the frame would draw now, through the main camera (an empty camera part without one).
    void BuildFrame(RenderFrame& frame) const;
    void EndFrame() override;

  private:
    void AddRenderer(RenderFrame& frame, const Renderer& renderer) const;
    void AddParticles(RenderFrame& frame, const Renderer& renderer) const;

    RenderBackend* _backend = nullptr;
    std::vector<Renderer*> _renderers;
    const FrameOverlay* _overlay = nullptr;
    mutable std::size_t _lastBatch = 0;  // the batch the last mesh renderer went into (a hint)
    RenderFrame _frame;
};

// Adds a render world drawing to `backend` (or to nothing) to a scene; call from a scene hook.
void AttachRenderWorld(Scene& scene, RenderBackend* backend);

}  // namespace volley
