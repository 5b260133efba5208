#pragma once
// A field like the game's: rows of items of every shape (blocks 0.9 wide, triangles in their four turns,
// cylinders, balls) inside four walls, 8 cells wide and 25 deep. Shared by the collision tests and the
// collision benchmark.
#include <vector>

#include "platform/physics/collider_shape.h"

namespace volley::testing {

struct FieldItem {
    ColliderShape shape;
    ColliderPose pose;
};

inline constexpr float kFieldWidth = 8.0f;   // x in [-0.5, 7.5]
inline constexpr float kFieldDepth = 25.0f;  // z in [-0.5, 24.5]

// `rows` rows of 8 cells from z = 2 upwards. With `anyTurn` some items are turned by angles that are not
// multiples of 90 degrees, which the game does not do but the queries must handle.
inline std::vector<FieldItem> MakeField(int rows, bool anyTurn) {
    std::vector<FieldItem> items;
    const float wallHalfLength = kFieldDepth / 2.0f + 1.0f;
    const float zMiddle = kFieldDepth / 2.0f - 0.5f;
    items.push_back({ColliderShape::Box({0.5f, 1.0f, wallHalfLength}), {{-1.0f, 0.0f, zMiddle}, 0.0f}});
    items.push_back({ColliderShape::Box({0.5f, 1.0f, wallHalfLength}), {{kFieldWidth, 0.0f, zMiddle}, 0.0f}});
    items.push_back(
        {ColliderShape::Box({kFieldWidth / 2.0f + 1.0f, 1.0f, 0.5f}), {{3.5f, 0.0f, -1.0f}, 0.0f}});
    items.push_back(
        {ColliderShape::Box({kFieldWidth / 2.0f + 1.0f, 1.0f, 0.5f}), {{3.5f, 0.0f, kFieldDepth}, 0.0f}});
    const ColliderShape block = ColliderShape::Box({0.45f, 0.5f, 0.45f});
    const ColliderShape triangle =
        ColliderShape::Prism({-0.45f, -0.45f}, {0.45f, -0.45f}, {-0.45f, 0.45f}, 0.5f);
    const ColliderShape cylinder = ColliderShape::Cylinder(0.45f, 0.5f);
    const ColliderShape ball = ColliderShape::Sphere(0.3f);
    for (int row = 0; row < rows; ++row) {
        for (int x = 0; x < 8; ++x) {
            const int kind = (x + 2 * row) % 5;
            const Vector3 position(static_cast<float>(x), 0.0f, 2.0f + static_cast<float>(row));
            float turn = 90.0f * static_cast<float>((x + row) % 4);
            if (anyTurn && (x + row) % 3 == 0) {
                turn += 17.0f + 11.0f * static_cast<float>(x);
            }
            switch (kind) {
                case 0:
                    items.push_back({block, {position, turn}});
                    break;
                case 1:
                    items.push_back({triangle, {position, turn}});
                    break;
                case 2:
                    items.push_back({cylinder, {position, turn}});
                    break;
                case 3:
                    items.push_back(
                        {ball, {position + Vector3(0.0f, 0.1f * static_cast<float>(row % 3), 0.0f), 0.0f}});
                    break;
                default:
                    break;  // an empty cell
            }
        }
    }
    return items;
}

}  // namespace volley::testing
