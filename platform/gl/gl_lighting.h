#pragma once
// The scene's light: one directional light plus ambient, the same for every mesh. A surface of colour c
// with unit normal n is drawn as c * (Ambient + Diffuse * max(0, n . LightDirection)), alpha kept.
// Tests use LitColor to know what a face should look like on the screen.
#include <algorithm>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace volley::gl {

// Towards the light, unit length: from above, a little from the right and from the far end of the field.
inline Vector3 LightDirection() {
    return glm::normalize(Vector3(0.3f, 1.0f, 0.45f));
}
inline constexpr float Ambient = 0.38f;
inline constexpr float Diffuse = 0.66f;

inline Color LitColor(const Color& color, const Vector3& normal) {
    const float light =
        std::min(1.0f, Ambient + Diffuse * std::max(0.0f, glm::dot(normal, LightDirection())));
    return Color{color.r * light, color.g * light, color.b * light, color.a};
}

}  // namespace volley::gl
