// Screen points to rays and back, against a camera above the field.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/ui/widget_fixture.h"

namespace volley::widgettest {
namespace {

// Where the ray meets the field's plane y = 0.
Vector3 OnField(const Ray& ray) {
    // Solves origin.y + t * direction.y = 0, so a ray starting at height 19.7 and pointing
    // straight down gets t = 19.7. A ray parallel to the field would divide by zero, so the poses
    // in these tests have to look down at it.
    const float t = -ray.origin.y / ray.direction.y;
    return ray.GetPoint(t);
}

// Uses EXPECT for each coordinate, so one failure still reports the other two. The tolerance is
// absolute and applies to each axis separately, not to the distance between the points.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// `extra` is pasted directly after the number 60 inside the camera component, so it has to begin
// with a comma and hold complete JSON members. std::to_string writes six decimals, which limits
// how fine a pose can be.
std::string CameraScene(const Vector3& position, const Vector3& rotation, const std::string& extra = "") {
    auto vec = [](const Vector3& v) {
        return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
    };
    return R"({"objects": [{"name": "Camera", "position": )" + vec(position) + R"(, "rotation": )" +
           vec(rotation) + R"(, "components": [{"type": "Camera", "fieldOfView": 60)" + extra + "}]}]}";
}

TEST_F(WidgetTest, CameraLookingDownMapsScreenPointsOntoTheField) {
    Load(CameraScene({3.5f, 20.0f, 8.0f}, {90.0f, 0.0f, 0.0f}));
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    // Half of the 60 degree field of view. From height 20 the upper edge of the picture lies 20 *
    // tan30 = 11.55 from the centre; the aspect of 0.4615 shrinks that to 5.33 sideways, so the
    // right edge meets the field at x = 8.83.
    const float tan30 = std::tan(glm::radians(30.0f));
    const float aspect = 1080.0f / 2340.0f;

    const Ray centre = camera->ScreenPointToRay(540, 1170);
    ExpectNear(centre.direction, {0, -1, 0}, 1e-6f, "centre direction");
    // The scene sets no near distance, so this also pins the default: 20 - 0.3 = 19.7.
    ExpectNear(centre.origin, {3.5f, 19.7f, 8.0f}, 1e-5f, "centre ray starts on the near plane");
    ExpectNear(OnField(centre), {3.5f, 0, 8}, 1e-4f, "centre");

    struct Case {
        const char* name;
        Vector2 pixel;
        Vector3 field;
    };
    // Up on the screen is +z on the field, right is +x; y counts from the bottom.
    const Case cases[] = {
        {"top", {540, 2340}, {3.5f, 0, 8 + 20 * tan30}},
        {"bottom", {540, 0}, {3.5f, 0, 8 - 20 * tan30}},
        {"right", {1080, 1170}, {3.5f + 20 * tan30 * aspect, 0, 8}},
        {"bottom left", {0, 0}, {3.5f - 20 * tan30 * aspect, 0, 8 - 20 * tan30}},
    };
    for (const Case& c : cases) {
        const Ray ray = camera->ScreenPointToRay(c.pixel);
        // The length needs its own check, because OnField finds the same point for a longer or
        // shorter direction: t changes to match.
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-6f) << c.name;
        ExpectNear(OnField(ray), c.field, 1e-3f, c.name);
    }
}

struct PoseCase {
    const char* name;
    Vector3 position;
    Vector3 rotation;
    bool orthographic;
};

class RoundTrip : public WidgetTest, public testing::WithParamInterface<PoseCase> {};

// The world points all have y = 0, since OnField can only give back points of that plane.
TEST_P(RoundTrip, WorldToScreenPointInvertsScreenPointToRay) {
    const PoseCase& c = GetParam();
    Load(CameraScene(c.position, c.rotation,
                     c.orthographic ? R"(, "orthographic": true, "orthographicSize": 12)" : ""));
    Camera& camera = *Camera::main();
    for (const Vector3& world :
         {Vector3(0, 0, 0), Vector3(3.5f, 0, 8), Vector3(7, 0, 14), Vector3(-1, 0, 2.5f)}) {
        const Vector3 screen = camera.WorldToScreenPoint(world);
        const std::string what =
            std::string(c.name) + " at " + std::to_string(world.x) + "," + std::to_string(world.z);
        ExpectNear(OnField(camera.ScreenPointToRay(screen.x, screen.y)), world, 2e-3f, what);
        // screen.z is the depth along the camera's forward axis, measured from the camera itself
        // and not from the near plane. In the Down pose it is 20 for every point, however far to
        // the side the point lies.
        EXPECT_NEAR(glm::dot(world - camera.gameObject()->position(), camera.forward()), screen.z, 1e-3f)
            << what;
        // Unlike the ray, this way back needs screen.z to settle how far along the line of sight
        // the point is.
        ExpectNear(camera.ScreenToWorldPoint(screen), world, 2e-3f, what + " (inverse)");

        // Drawing goes through the matrices: the same point through projection * view lands on the
        // same pixel, in front of the near plane (OpenGL depth -1 to 1).
        const glm::vec4 clip = camera.ViewProjectionMatrix() * glm::vec4(world, 1.0f);
        // The perspective divide has to come before the pixel mapping below, which takes -1 to 0,
        // 0 to the middle and 1 to the full width or height.
        const Vector3 ndc = Vector3(clip) / clip.w;
        EXPECT_NEAR((ndc.x + 1) * 0.5f * 1080, screen.x, 0.05f) << what << " (matrix x)";
        EXPECT_NEAR((ndc.y + 1) * 0.5f * 2340, screen.y, 0.05f) << what << " (matrix y)";
        EXPECT_GT(ndc.z, -1.0f) << what;
        EXPECT_LT(ndc.z, 1.0f) << what;
    }
    const glm::mat4 identity = camera.ViewMatrix() * camera.CameraToWorldMatrix();
    // glm indexes the column first, then the row. This c is the column and hides the pose of the
    // same name.
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_NEAR(identity[c][r], c == r ? 1.0f : 0.0f, 1e-5f) << c << "," << r;
        }
    }
}

// A look-at matrix built the usual OpenGL way from the same eye, centre and up mirrors the picture
// left to right: the world's +x lands left of the centre instead of right, where clicks land.
TEST_F(WidgetTest, ViewMatrixKeepsTheCamerasHandedness) {
    Load(CameraScene({3.5f, 20.0f, 8.0f}, {90.0f, 0.0f, 0.0f}));
    const Camera& camera = *Camera::main();
    // 2.5 to the right of the camera, with 5.33 visible on that side, so it should land near pixel
    // 540 + 540 * 2.5 / 5.33 = 793. Only the side is checked, as mirroring would flip it.
    const Vector3 right(6.0f, 0.0f, 8.0f);
    const glm::vec4 clip = camera.ViewProjectionMatrix() * glm::vec4(right, 1.0f);
    EXPECT_GT(clip.x / clip.w, 0.0f) << "+x is right on the screen";
    EXPECT_GT(camera.WorldToScreenPoint(right).x, 540.0f);
    const Vector3 far(3.5f, 0.0f, 12.0f);
    const glm::vec4 farClip = camera.ViewProjectionMatrix() * glm::vec4(far, 1.0f);
    EXPECT_GT(farClip.y / farClip.w, 0.0f) << "+z is up on the screen";
}

// Every pose has to keep the four world points in front of the camera, or the depth checks fail.
// The names become part of the test names, so they may hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Poses, RoundTrip,
                         testing::Values(PoseCase{"Down", {3.5f, 20, 8}, {90, 0, 0}, false},
                                         PoseCase{"Tilted", {3.5f, 15, -6}, {55, 0, 0}, false},
                                         PoseCase{"TiltedAndTurned", {-2, 12, -4}, {60, 25, 0}, false},
                                         PoseCase{"Orthographic", {3.5f, 20, 8}, {90, 0, 0}, true}),
                         [](const testing::TestParamInfo<PoseCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(WidgetTest, MainCameraIsTheFirstMarkedMainElseTheFirstEnabled) {
    // The marked camera comes second, so load order alone would pick the wrong one.
    Load(R"({"objects": [{"name": "A", "components": [{"type": "Camera"}]},
                        {"name": "B", "components": [{"type": "Camera", "main": true}]}]})");
    EXPECT_EQ(Camera::main(), &Get<Camera>("/B"));
    // The mark counts only while the camera is enabled; without B the choice falls back to A.
    Object("/B").SetActive(false);
    EXPECT_EQ(Camera::main(), &Get<Camera>("/A"));
    Object("/A").SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // The camera list is static and outlives the engine, so cameras have to leave it when their
    // scene is destroyed.
    engine.reset();
    EXPECT_TRUE(Camera::allCameras().empty()) << "an unloaded scene leaves no cameras behind";
}

}  // namespace
}  // namespace volley::widgettest
