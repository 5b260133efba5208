#pragma once
// Whether a collider shape can be built: finite, positive sizes and a triangle that encloses an area.
// The scene description's colliders are checked with it before the scene starts.
#include <optional>
#include <string>

#include "platform/physics/collider_shape.h"

namespace volley {

// Why `shape` cannot be built, or nothing when it can.
std::optional<std::string> ShapeProblem(const ColliderShape& shape);

}  // namespace volley
