#pragma once
// Save form of a triangle mesh: positions, texture coordinates and normals as save vectors; triangle
// indices and both colour arrays copied as they are.
#include <vector>

#include "platform/render/mesh.h"
#include "save/color_save.h"
#include "save/save_fields.h"
#include "save/vector_save.h"

namespace volley {

struct MeshSave {
    std::vector<Vector3Save> vertices;
    std::vector<int> triangles;
    std::vector<Vector2Save> uv;
    std::vector<Vector3Save> normals;
    std::vector<Color> colors;
    std::vector<Color32> colors32;

    MeshSave() = default;
    explicit MeshSave(const Mesh& mesh)
        : vertices(mesh.vertices.begin(), mesh.vertices.end()),
          triangles(mesh.triangles),
          uv(mesh.uv.begin(), mesh.uv.end()),
          normals(mesh.normals.begin(), mesh.normals.end()),
          colors(mesh.colors),
          colors32(mesh.colors32) {}

    // A new mesh, set in the order vertices, triangles, uv, normals, colours, byte colours.
    operator Mesh() const {
        Mesh mesh;
        mesh.vertices.assign(vertices.begin(), vertices.end());
        mesh.triangles = triangles;
        mesh.uv.assign(uv.begin(), uv.end());
        mesh.normals.assign(normals.begin(), normals.end());
        mesh.colors = colors;
        mesh.colors32 = colors32;
        return mesh;
    }

    static constexpr auto SaveFields() {
        return save::Fields(
            save::Field("vertices", &MeshSave::vertices), save::Field("triangles", &MeshSave::triangles),
            save::Field("uv", &MeshSave::uv), save::Field("normals", &MeshSave::normals),
            save::Field("colors", &MeshSave::colors), save::Field("colors32", &MeshSave::colors32));
    }
};

}  // namespace volley
