/*
 * Stores the points of a polyline: whole-list calls resize or replace the vector, while
 * single-point reads and writes go through one shared index check first.
 */
#include "platform/render/line_renderer.h"

#include <string>

#include "platform/core/assert.h"

namespace volley {

void LineRenderer::CheckIndex(int index) const {
    VOLLEY_ASSERT(index >= 0 && index < positionCount(), Describe() + ": point " + std::to_string(index) +
                                                             " of a line with " +
                                                             std::to_string(positionCount()) + " points");
}

void LineRenderer::SetPositionCount(int count) {
    // Checked before the cast, because -1 as a std::size_t would become an enormous size.
    VOLLEY_ASSERT(count >= 0, Describe() + ": a negative point count " + std::to_string(count));
    _positions.resize(static_cast<std::size_t>(count), Vector3(0.0f));
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
    // The span must not view this line's own _positions, since assign needs a source outside the
    // vector.
    _positions.assign(positions.begin(), positions.end());
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    CheckIndex(index);
    _positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    CheckIndex(index);
    return _positions[static_cast<std::size_t>(index)];
}

}  // namespace volley
