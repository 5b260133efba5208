/*
 * Builds the built-in meshes in code and translates between their names and ids. An id's number
 * indexes both Names and the array in Get, so the enum, Names and the builder list must stay in
 * the same order. The builders append through AddVertex, which keeps positions and normals the
 * same length, and they leave uv and the colour arrays empty. Scene fields reach an id by name
 * through the codec and Find.
 */
#include "platform/render/mesh_registry.h"

#include <cmath>
#include <string>

namespace volley {
namespace {

constexpr float Pi = 3.14159265358979f;

void AddVertex(Mesh& mesh, const Vector3& position, const Vector3& normal) {
    mesh.vertices.push_back(position);
    mesh.normals.push_back(normal);
}

// A flat quad a, b, c, d (counter-clockwise seen from outside) with one normal.
void AddFace(Mesh& mesh, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
    // The normal follows from the corner order by the right-hand rule. For the cube's top, b - a =
    // (0, 0, 1) and c - a = (1, 0, 1) give (0, 1, 0); listing the corners the other way round
    // would flip both the normal and the winding.
    const Vector3 normal = glm::normalize(glm::cross(b - a, c - a));
    // Taken before the corners are appended, so the indices point at this face's own vertices.
    // Faces share none, because each needs its own flat normal.
    const int base = static_cast<int>(mesh.vertices.size());
    for (const Vector3& v : {a, b, c, d}) {
        AddVertex(mesh, v, normal);
    }
    // The quad is split along the diagonal a-c, so d must lie in the plane of a, b and c for the
    // single normal to hold.
    mesh.triangles.insert(mesh.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void AddTriangle(Mesh& mesh, const Vector3& a, const Vector3& b, const Vector3& c) {
    const Vector3 normal = glm::normalize(glm::cross(b - a, c - a));
    const int base = static_cast<int>(mesh.vertices.size());
    for (const Vector3& v : {a, b, c}) {
        AddVertex(mesh, v, normal);
    }
    mesh.triangles.insert(mesh.triangles.end(), {base, base + 1, base + 2});
}

Mesh MakeCube() {
    Mesh mesh;
    const float h = 0.5f;
    AddFace(mesh, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});      // top
    AddFace(mesh, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // bottom
    AddFace(mesh, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // +z
    AddFace(mesh, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h});  // -z
    AddFace(mesh, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h});      // +x
    AddFace(mesh, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});  // -x
    return mesh;
}

Mesh MakeSphere() {
    Mesh mesh;
    const int rings = 12;
    const int segments = 20;
    for (int r = 0; r <= rings; ++r) {
        const float theta = Pi * static_cast<float>(r) / rings;  // from +y down
        // The last column repeats the position of the first to close the seam, so a ring has 21
        // vertices for 20 segments.
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2.0f * Pi * static_cast<float>(s) / segments;
            const Vector3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                            std::sin(theta) * std::sin(phi));
            AddVertex(mesh, n * 0.5f, n);
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // a is on ring r and b straight below it on the next ring. For r = 1, s = 2 that is a
            // = 23, b = 44, giving triangles (23, 24, 44) and (24, 45, 44). At the poles a ring
            // shrinks to a point, so one triangle of each pair there has practically no area.
            const int a = r * (segments + 1) + s;
            const int b = a + segments + 1;
            mesh.triangles.insert(mesh.triangles.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    }
    return mesh;
}

Mesh MakeCylinder() {
    Mesh mesh;
    const int segments = 24;
    const float h = 0.5f;
    for (int s = 0; s <= segments; ++s) {
        const float phi = 2.0f * Pi * static_cast<float>(s) / segments;
        const Vector3 n(std::cos(phi), 0.0f, std::sin(phi));
        AddVertex(mesh, Vector3(n.x * 0.5f, -h, n.z * 0.5f), n);
        AddVertex(mesh, Vector3(n.x * 0.5f, h, n.z * 0.5f), n);
    }
    for (int s = 0; s < segments; ++s) {
        // Each column added a bottom vertex and then a top one, so even indices are bottom and odd
        // ones top; a + 2 and a + 3 are the next column.
        const int a = 2 * s;
        mesh.triangles.insert(mesh.triangles.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
    for (float y : {h, -h}) {
        const Vector3 normal(0.0f, y > 0.0f ? 1.0f : -1.0f, 0.0f);
        // The caps get vertices of their own, as their normals point along y and not outwards like
        // the side's. The side uses 50 vertices, so the top centre is 50 and the bottom one 76.
        const int centre = static_cast<int>(mesh.vertices.size());
        AddVertex(mesh, Vector3(0.0f, y, 0.0f), normal);
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2.0f * Pi * static_cast<float>(s) / segments;
            AddVertex(mesh, Vector3(std::cos(phi) * 0.5f, y, std::sin(phi) * 0.5f), normal);
        }
        for (int s = 0; s < segments; ++s) {
            const int a = centre + 1 + s;
            // Growing phi turns from +x towards +z, which is clockwise seen from above, so the top
            // cap swaps its rim vertices and the bottom one does not.
            if (y > 0.0f) {
                mesh.triangles.insert(mesh.triangles.end(), {centre, a + 1, a});
            } else {
                mesh.triangles.insert(mesh.triangles.end(), {centre, a, a + 1});
            }
        }
    }
    return mesh;
}

Mesh MakePrism() {
    Mesh mesh;
    const float h = 0.5f;
    const Vector2 outline[3] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, -0.5f}};  // counter-clockwise from +y
    // The outline's second coordinate becomes z, not y.
    auto at = [&](int i, float y) { return Vector3(outline[i].x, y, outline[i].y); };
    AddTriangle(mesh, at(0, h), at(1, h), at(2, h));
    AddTriangle(mesh, at(0, -h), at(2, -h), at(1, -h));
    for (int i = 0; i < 3; ++i) {
        // Wraps round so that i = 2 pairs with corner 0 and closes the third side.
        const int j = (i + 1) % 3;
        AddFace(mesh, at(i, -h), at(j, -h), at(j, h), at(i, h));
    }
    return mesh;
}

Mesh MakeQuad() {
    Mesh mesh;
    AddFace(mesh, {-0.5f, 0.0f, -0.5f}, {-0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, -0.5f});
    return mesh;
}

}  // namespace

namespace MeshRegistry {

// The match is exact, including case, and id is left untouched when nothing matches.
bool Find(std::string_view name, MeshId& id) {
    for (int i = 0; i < MeshId::Count; ++i) {
        if (Names[static_cast<std::size_t>(i)] == name) {
            id.value = static_cast<MeshId::Value>(i);
            return true;
        }
    }
    return false;
}

std::string_view Name(MeshId id) {
    return Names[static_cast<std::size_t>(id.value)];
}

const Mesh& Get(MeshId id) {
    // The static is filled by the first call; later calls only index it.
    static const std::array<Mesh, MeshId::Count> meshes = {MakeCube(), MakeSphere(), MakeCylinder(),
                                                           MakePrism(), MakeQuad()};
    return meshes[static_cast<std::size_t>(id.value)];
}

}  // namespace MeshRegistry

void FieldCodec<MeshId>::Read(MeshId& value, const Json& json, ReferenceResolver& /*resolver*/) {
    if (!json.is_string()) {
        throw FieldError("expected a mesh name");
    }
    if (!MeshRegistry::Find(json.get<std::string>(), value)) {
        std::string known;
        for (std::string_view name : MeshRegistry::Names) {
            // The separator goes before every name but the first.
            known += (known.empty() ? "" : ", ") + std::string(name);
        }
        throw FieldError("unknown mesh \"" + json.get<std::string>() + "\" (known: " + known + ")");
    }
}

}  // namespace volley
