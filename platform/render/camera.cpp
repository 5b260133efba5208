#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/render/screen.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace volley {
namespace {

// The enabled cameras of one scene, in the order they were enabled.
struct CameraList : SceneService {
    std::vector<Camera*> cameras;
};

const std::vector<Camera*>& NoCameras() {
    static const std::vector<Camera*> none;
    return none;
}

const Display& DisplayOf(const Scene* scene) {
    return scene != nullptr && scene->engine() != nullptr ? Screen::Of(*scene->engine())
                                                          : Display::Headless();
}

}  // namespace

Camera* Camera::main(const Scene& scene) {
    const auto& cameras = allCameras(scene);
    for (Camera* camera : cameras) {
        if (camera->_main) {
            return camera;
        }
    }
    return cameras.empty() ? nullptr : cameras.front();
}

const std::vector<Camera*>& Camera::allCameras(const Scene& scene) {
    const CameraList* list = scene.Service<CameraList>();
    return list != nullptr ? list->cameras : NoCameras();
}

Camera* Camera::main() {
    const Scene* scene = Engine::ActiveScene();
    return scene != nullptr ? main(*scene) : nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    const Scene* scene = Engine::ActiveScene();
    return scene != nullptr ? allCameras(*scene) : NoCameras();
}

void Camera::OnEnable() {
    Scene& owner = *scene();
    CameraList* list = owner.Service<CameraList>();
    if (list == nullptr) {
        list = owner.AddService(std::make_unique<CameraList>());
    }
    list->cameras.push_back(this);
}

void Camera::OnDisable() {
    if (CameraList* list = scene()->Service<CameraList>()) {
        std::erase(list->cameras, this);
    }
}

int Camera::pixelWidth() const {
    return DisplayOf(scene()).width();
}
int Camera::pixelHeight() const {
    return DisplayOf(scene()).height();
}
float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Vector3 Camera::forward() const {
    return gameObject()->rotation() * Vector3(0.0f, 0.0f, 1.0f);
}
Vector3 Camera::up() const {
    return gameObject()->rotation() * Vector3(0.0f, 1.0f, 0.0f);
}
Vector3 Camera::right() const {
    return gameObject()->rotation() * Vector3(1.0f, 0.0f, 0.0f);
}

Vector2 Camera::HalfExtent() const {
    const float halfHeight = _orthographic ? _orthographicSize : std::tan(glm::radians(_fieldOfView) * 0.5f);
    return Vector2(halfHeight * aspect(), halfHeight);
}

glm::mat4 Camera::CameraToWorldMatrix() const {
    // The rotation's columns are the camera's axes; view space looks down -z, so its +z is "back".
    glm::mat4 m(1.0f);
    m[0] = Vector4(right(), 0.0f);
    m[1] = Vector4(up(), 0.0f);
    m[2] = Vector4(-forward(), 0.0f);
    m[3] = Vector4(gameObject()->position(), 1.0f);
    return m;
}

glm::mat4 Camera::ViewMatrix() const {
    const Vector3 r = right();
    const Vector3 u = up();
    const Vector3 b = -forward();
    const Vector3 eye = gameObject()->position();
    glm::mat4 m(1.0f);
    // Rows right, up, back: the transpose of the rotation, then the eye moved to the origin.
    m[0] = Vector4(r.x, u.x, b.x, 0.0f);
    m[1] = Vector4(r.y, u.y, b.y, 0.0f);
    m[2] = Vector4(r.z, u.z, b.z, 0.0f);
    m[3] = Vector4(-glm::dot(r, eye), -glm::dot(u, eye), -glm::dot(b, eye), 1.0f);
    return m;
}

glm::mat4 Camera::ProjectionMatrix() const {
    const Vector2 half = HalfExtent();
    const float n = _nearClipPlane;
    const float f = _farClipPlane;
    glm::mat4 m(0.0f);
    m[0][0] = 1.0f / half.x;
    m[1][1] = 1.0f / half.y;
    if (_orthographic) {
        m[2][2] = -2.0f / (f - n);
        m[3][2] = -(f + n) / (f - n);
        m[3][3] = 1.0f;
    } else {
        m[2][2] = -(f + n) / (f - n);
        m[2][3] = -1.0f;
        m[3][2] = -2.0f * f * n / (f - n);
    }
    return m;
}

glm::mat4 Camera::InverseProjectionMatrix() const {
    const Vector2 half = HalfExtent();
    glm::mat4 m(1.0f);
    m[0][0] = half.x;
    m[1][1] = half.y;
    return m;
}

// Picking and projection work through the matrices above. They apply the projection by its half
// extents (the inverse projection's diagonal) and the view as a rotation of (point - eye), which keeps
// WorldToScreenPoint and ScreenPointToRay exact inverses of each other in float arithmetic and keeps
// the aim of a replayed game the same to the last bit.
Ray Camera::ScreenPointToRay(const Vector2& position) const {
    const Vector2 ndc(2.0f * position.x / static_cast<float>(pixelWidth()) - 1.0f,
                      2.0f * position.y / static_cast<float>(pixelHeight()) - 1.0f);
    const glm::mat4 inverseProjection = InverseProjectionMatrix();
    const glm::mat4 cameraToWorld = CameraToWorldMatrix();
    // The view-space point at distance 1 along the view axis (orthographic: the offset on the near plane).
    const Vector3 viewPoint(ndc.x * inverseProjection[0][0], ndc.y * inverseProjection[1][1], -1.0f);
    const Vector3 eye(cameraToWorld[3]);
    if (_orthographic) {
        const Vector3 f = -Vector3(cameraToWorld[2]);
        const Vector3 sideways =
            Vector3(cameraToWorld[0]) * viewPoint.x + Vector3(cameraToWorld[1]) * viewPoint.y;
        return Ray{eye + sideways + f * _nearClipPlane, f};
    }
    const Vector3 through = Vector3(cameraToWorld * Vector4(viewPoint, 0.0f));
    return Ray{eye + through * _nearClipPlane, glm::normalize(through)};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const glm::mat4 cameraToWorld = CameraToWorldMatrix();
    const glm::mat4 inverseProjection = InverseProjectionMatrix();
    const Vector3 offset = world - Vector3(cameraToWorld[3]);
    // The view's rotation is the transpose of the camera's: one dot product per axis; the depth is the
    // distance along forward, minus the view-space z.
    const float x = glm::dot(offset, Vector3(cameraToWorld[0]));
    const float y = glm::dot(offset, Vector3(cameraToWorld[1]));
    const float depth = glm::dot(offset, -Vector3(cameraToWorld[2]));
    Vector2 ndc(x / inverseProjection[0][0], y / inverseProjection[1][1]);
    if (!_orthographic) {
        ndc /= depth;
    }
    return Vector3((ndc.x + 1.0f) * 0.5f * static_cast<float>(pixelWidth()),
                   (ndc.y + 1.0f) * 0.5f * static_cast<float>(pixelHeight()), depth);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const Vector2 ndc(2.0f * screen.x / static_cast<float>(pixelWidth()) - 1.0f,
                      2.0f * screen.y / static_cast<float>(pixelHeight()) - 1.0f);
    const glm::mat4 inverseProjection = InverseProjectionMatrix();
    const glm::mat4 cameraToWorld = CameraToWorldMatrix();
    const float scale = _orthographic ? 1.0f : screen.z;
    return Vector3(cameraToWorld[3]) - Vector3(cameraToWorld[2]) * screen.z +
           Vector3(cameraToWorld[0]) * (ndc.x * inverseProjection[0][0] * scale) +
           Vector3(cameraToWorld[1]) * (ndc.y * inverseProjection[1][1] * scale);
}

}  // namespace volley
