#pragma once
// The engine's vector and rotation types are glm's; these helpers add the few operations game code needs
// beyond glm with the engine's own semantics (Unity-like MoveTowards, reflection, clamps).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace volley {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

namespace math {

inline float Dot(const Vector3& a, const Vector3& b) {
    return glm::dot(a, b);
}
inline float SqrMagnitude(const Vector3& v) {
    return glm::dot(v, v);
}
inline float Magnitude(const Vector3& v) {
    return std::sqrt(glm::dot(v, v));
}

// Unit vector in the direction of v; the zero vector stays zero (tiny vectors would blow up otherwise).
inline Vector3 Normalized(const Vector3& v) {
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3(0.0f);
}

// Moves current towards target by at most maxDistance without passing it.
inline Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    const Vector3 delta = target - current;
    const float sqrDistance = glm::dot(delta, delta);
    if (sqrDistance == 0.0f || (maxDistance >= 0.0f && sqrDistance <= maxDistance * maxDistance)) {
        return target;
    }
    const float distance = std::sqrt(sqrDistance);
    return current + delta / distance * maxDistance;
}

// Mirror image of direction d on the surface with unit normal n: r = d - 2 (d . n) n.
inline Vector3 Reflect(const Vector3& d, const Vector3& n) {
    return d - 2.0f * glm::dot(d, n) * n;
}

inline int Clamp(int value, int min, int max) {
    return std::clamp(value, min, max);
}
inline float Clamp(float value, float min, float max) {
    return std::clamp(value, min, max);
}

}  // namespace math
}  // namespace volley
