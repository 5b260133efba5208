#pragma once
// A triangle mesh as the renderer takes it, and the two colour types of its vertex colours.
// Arrays are per vertex except triangles, which holds three vertex indices per triangle.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace volley {

// A colour with float channels, 0 to 1.
struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    bool operator==(const Color&) const = default;
};

// A colour with byte channels.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color32&) const = default;
};

struct Mesh {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    std::vector<Vector2> uv;
    std::vector<Vector3> normals;
    std::vector<Color> colors;
    std::vector<Color32> colors32;
};

}  // namespace volley
