/*
 * Chains two casts into a three-point line. GetNextPoint returns a contact and leaves the
 * reflected direction in _nextDirection, which DrawTrajectory hands to the second call, so the two
 * calls must run in this order.
 */
#include "game/balls/trajectory_renderer.h"

#include "platform/core/assert.h"
#include "platform/physics/components/physics.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/game_object.h"

namespace volley {

void TrajectoryRenderer::Validate() const {
    RequireComponent<LineRenderer>("LineRenderer");
    RequireField(_ballTarget != nullptr, "_ballTarget");
}

void TrajectoryRenderer::Awake() {
    _lineRenderer = GetComponent<LineRenderer>();
}

Vector3 TrajectoryRenderer::GetNextPoint(Vector3 startPoint, Vector3 direction) {
    RaycastHit hit;
    if (!Physics::SphereCast(startPoint, CastRadius, direction, hit, CastDistance, _layerMask)) {
        return Vector3(0.0f);
    }
    // The direction must have unit length for the distance to hold: a hit at 4 gives a point 3.995
    // along it. Stopping short keeps the next cast from starting on the surface just hit.
    const Vector3 point = startPoint + direction * (hit.distance - Gap);
    _nextDirection = math::Reflect(direction, hit.normal);
    return point;
}

void TrajectoryRenderer::DrawTrajectory(const Vector3& startPoint, const Vector3& direction) {
    const Vector3 p0(startPoint.x, StartHeight, startPoint.z);
    const Vector3 p1 = GetNextPoint(p0, direction);
    const Vector3 p2 = GetNextPoint(p1, _nextDirection);
    if (!_ballTarget->activeInHierarchy()) {
        _ballTarget->SetActive(true);
    }
    _ballTarget->SetPosition(p2);
    _lineRenderer->SetPositions({p0, p1, p2});
}

void TrajectoryRenderer::ClearPoints() {
    _lineRenderer->SetPositionCount(0);
    _ballTarget->SetActive(false);
}

}  // namespace volley
