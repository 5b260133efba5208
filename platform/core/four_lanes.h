#pragma once
// A 4x4 matrix times a position on four float lanes at once, for the transform of an object that moves
// every frame. Each lane is summed in the order of the scalar code it stands in for, with one rounding per
// product and per sum, so that the results are the same to the bit. GCC's and Clang's vector extensions:
// SSE on the desktop, SIMD or plain code on the web.
#include <cstring>
#include <glm/glm.hpp>

namespace volley::lanes {

using Four = float __attribute__((vector_size(16)));

inline Four Load(const glm::vec4& v) {
    Four lanes;
    std::memcpy(&lanes, &v, sizeof lanes);
    return lanes;
}

inline glm::vec4 Store(Four lanes) {
    glm::vec4 v;
    std::memcpy(&v, &lanes, sizeof v);
    return v;
}

// m * (p, 1) as glm's operator* sums it: (m0 p.x + m1 p.y) + (m2 p.z + m3 1).
inline glm::vec4 TimesPoint(const glm::mat4& m, const glm::vec3& p) {
    const Four near = Load(m[0]) * p.x + Load(m[1]) * p.y;
    const Four far = Load(m[2]) * p.z + Load(m[3]) * 1.0f;
    return Store(near + far);
}

// ((m0 p.x + m1 p.y) + m2 p.z) + m3: a position carried through its parent's matrix, summed as the
// transform's own product is.
inline glm::vec4 CarriedThrough(const glm::mat4& m, const glm::vec3& p) {
    return Store(Load(m[0]) * p.x + Load(m[1]) * p.y + Load(m[2]) * p.z + Load(m[3]));
}

}  // namespace volley::lanes
