#pragma once
// The aim preview: a line from the waiting ball to its first bounce and on to the second contact, and a
// target marker where the line ends. It uses the ball motion's cast geometry (radius 0.3, a gap of
// 0.005 before the contact) but its own layer mask, so the preview and the balls may disagree when the
// two masks differ. The line always has two segments, whatever the ball count.
//
// The launcher draws it on every aim and clears it on every release. The line renderer is looked up on
// the preview's own object when it is created.
#include "platform/core/layer_mask.h"
#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class LineRenderer;

class TrajectoryRenderer : public Component {
  public:
    static constexpr float CastRadius = 0.3f;
    static constexpr float CastDistance = 50.0f;
    static constexpr float Gap = 0.005f;
    // The line starts at this height whatever the height of the ball.
    static constexpr float StartHeight = 0.3f;

    // Line p0, p1, p2: p0 is the start point at height 0.3, p1 the first contact, p2 the second contact
    // after one reflection; the marker is shown at p2.
    void DrawTrajectory(const Vector3& startPoint, const Vector3& direction);
    // One cast: the point 0.005 short of the contact, and the reflected direction (all three components
    // kept) stored for the next segment. A miss returns the world origin and keeps the stored direction.
    // Taken by value: DrawTrajectory passes the stored direction itself.
    Vector3 GetNextPoint(Vector3 startPoint, Vector3 direction);
    // No points, marker hidden.
    void ClearPoints();

    const Vector3& nextDirection() const { return _nextDirection; }
    GameObject* ballTarget() const { return _ballTarget; }
    LineRenderer* lineRenderer() const { return _lineRenderer; }

    void Validate() const override;
    void Awake() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_layerMask", &TrajectoryRenderer::_layerMask)
            .Field("_ballTarget", &TrajectoryRenderer::_ballTarget);
    }

  private:
    LayerMask _layerMask;
    GameObject* _ballTarget = nullptr;
    LineRenderer* _lineRenderer = nullptr;
    Vector3 _nextDirection{0.0f};
};

}  // namespace volley
