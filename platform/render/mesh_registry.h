#pragma once
// The meshes that MeshRenderer names, each with a small integer id that back ends use to keep one
// vertex buffer per mesh. All are built in, centred on their object's origin, one unit across:
//   "Cube"     a unit box, flat normals;
//   "Sphere"   a sphere of diameter 1, smooth normals;
//   "Cylinder" a vertical cylinder of diameter 1 and height 1 (y from -0.5 to 0.5);
//   "Prism"    a vertical prism of height 1 over the right triangle (-0.5, -0.5), (0.5, -0.5),
//              (-0.5, 0.5) in the x-z plane: PrismCollider's default triangle scaled by 1 / 0.9, so a
//              view scaled by 0.9 covers the collider exactly;
//   "Quad"     a unit square in the x-z plane facing +y (markers and lines on the field).
// Triangles wind counter-clockwise seen from outside (OpenGL's front faces).
#include <array>
#include <string_view>

#include "platform/render/mesh.h"
#include "platform/scene/field_codec.h"

namespace volley {

struct MeshId {
    enum Value : int { Cube = 0, Sphere, Cylinder, Prism, Quad, Count };
    Value value = Cube;
    bool operator==(const MeshId&) const = default;
};

namespace MeshRegistry {

inline constexpr std::array<std::string_view, MeshId::Count> Names = {"Cube", "Sphere", "Cylinder", "Prism",
                                                                      "Quad"};
// False when no mesh has that name.
bool Find(std::string_view name, MeshId& id);
std::string_view Name(MeshId id);
// Built once, on first use; the reference stays valid for the life of the process.
const Mesh& Get(MeshId id);

}  // namespace MeshRegistry

// A mesh field holds the mesh's name; an unknown name is an error of the scene description.
template <>
struct FieldCodec<MeshId> {
    static void Read(MeshId& value, const Json& json, ReferenceResolver& resolver);
    static Json Write(const MeshId& value) { return Json(std::string(MeshRegistry::Name(value))); }
};

}  // namespace volley
