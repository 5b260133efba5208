/*
 * Checks the save structs as converters: engine values go in and come back by cast or, for a mesh,
 * by implicit conversion. The first test covers conversions between vector sizes, component order
 * and colours. The second takes a mesh through MeshSave alone, then pins the exact JSON text of a
 * small one, then goes through the serializer's bytes and back.
 */
#include <gtest/gtest.h>

#include "save/mesh_save.h"
#include "save/quaternion_save.h"
#include "save/save_game_json_serializer.h"
#include "save/vector_save.h"

namespace volley {
namespace {

TEST(SaveValueTypesTest, VectorsCopySharedComponentsAndZeroTheRest) {
    const Vector2Save fromThree(Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(fromThree, Vector2Save(1.0f, 2.0f));
    // The z of 3 was dropped on the way into two components, so widening gives 0 for it.
    EXPECT_EQ(static_cast<Vector4>(fromThree), Vector4(1.0f, 2.0f, 0.0f, 0.0f));
    const Vector4Save four(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(Vector4Save(static_cast<Vector4>(four)), four);
    EXPECT_EQ(Vector3Save(four), Vector3Save(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(Vector3Save(5.0f), Vector3Save(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(Vector4Save(Vector2Save(1.0f, 2.0f)), Vector4Save(1.0f, 2.0f, 0.0f, 0.0f));
    EXPECT_EQ(Vector2Save(Vector4Save(7.0f, 8.0f, 9.0f, 1.0f)), Vector2Save(7.0f, 8.0f));
    EXPECT_EQ(static_cast<Vector3>(Vector3Save(Vector2(1.0f, 2.0f))), Vector3(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(static_cast<Vector2>(Vector3Save(1.0f, 2.0f, 3.0f)), Vector2(1.0f, 2.0f));
    // Fewer numbers leave the rest 0: QuaternionSave(x) is not the identity.
    EXPECT_EQ(QuaternionSave(1.0f), QuaternionSave(1.0f, 0.0f, 0.0f, 0.0f));
    const Quaternion q(0.5f, 0.1f, 0.2f, 0.3f);  // w first
    const QuaternionSave saved(q);
    // The engine constructor takes w first and the save struct takes it last, so 0.5 moves from
    // the front to the end.
    EXPECT_EQ(saved, QuaternionSave(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_EQ(static_cast<Quaternion>(saved), q);
    // The extra parentheses are needed because the macro would split the braced list at its
    // commas.
    EXPECT_EQ(static_cast<Color>(ColorSave(Color{0.1f, 0.2f, 0.3f, 1.0f})), (Color{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(static_cast<Color32>(Color32Save(Color32{1, 2, 3, 255})), (Color32{1, 2, 3, 255}));
}

TEST(SaveValueTypesTest, MeshRoundTripAndJsonForm) {
    Mesh mesh;
    mesh.vertices = {Vector3(0.0f), Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f)};
    mesh.triangles = {0, 1, 2};
    mesh.uv = {Vector2(0.0f), Vector2(1.0f, 0.0f), Vector2(0.0f, 1.0f)};
    mesh.normals = {Vector3(0.0f, 0.0f, 1.0f), Vector3(0.0f, 0.0f, 1.0f), Vector3(0.0f, 0.0f, 1.0f)};
    // The third colour has an alpha other than full, here and in colors32, so an alpha replaced by
    // full opacity would show.
    mesh.colors = {Color{1.0f, 0.0f, 0.0f, 1.0f}, Color{0.0f, 1.0f, 0.0f, 1.0f},
                   Color{0.0f, 0.0f, 1.0f, 0.5f}};
    mesh.colors32 = {Color32{255, 0, 0, 255}, Color32{0, 255, 0, 255}, Color32{0, 0, 255, 128}};
    // Copy initialisation compiles only while the conversion to Mesh stays implicit.
    const Mesh back = MeshSave(mesh);
    EXPECT_EQ(back.vertices, mesh.vertices);
    EXPECT_EQ(back.triangles, mesh.triangles);
    EXPECT_EQ(back.uv, mesh.uv);
    EXPECT_EQ(back.normals, mesh.normals);
    EXPECT_EQ(back.colors, mesh.colors);
    EXPECT_EQ(back.colors32, mesh.colors32);

    Mesh one;
    one.vertices = {Vector3(1.0f, 2.0f, 3.0f)};
    one.triangles = {0};
    one.colors32 = {Color32{1, 2, 3, 4}};
    // Pins the key order, the ".0" on whole floats, byte colours as plain numbers, and empty lists
    // written as [] instead of being left out.
    EXPECT_EQ(SaveGameJsonSerializer::ToJsonText(save::ToNode(MeshSave(one))),
              "{\"vertices\":[{\"x\":1.0,\"y\":2.0,\"z\":3.0}],\"triangles\":[0],\"uv\":[],\"normals\":[],"
              "\"colors\":[],\"colors32\":[{\"r\":1,\"g\":2,\"b\":3,\"a\":4}]}");
    // And read back through the serializer.
    std::string bytes;
    SaveGameJsonSerializer serializer;
    serializer.Serialize(MeshSave(mesh), bytes, TextEncoding::Utf8WithBom());
    const std::optional<MeshSave> read = serializer.Deserialize<MeshSave>(bytes, TextEncoding::Utf8WithBom());
    // Stops the test here on a failed read, before the empty optional would be dereferenced.
    ASSERT_TRUE(read.has_value());
    const Mesh readMesh = *read;
    EXPECT_EQ(readMesh.vertices, mesh.vertices);
    EXPECT_EQ(readMesh.colors, mesh.colors);
    EXPECT_EQ(readMesh.colors32, mesh.colors32);
}

}  // namespace
}  // namespace volley
