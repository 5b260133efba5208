#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/ui/screen.h"

namespace volley {
namespace {

std::vector<Camera*>& LiveCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

Camera* Camera::main() {
    const auto& cameras = LiveCameras();
    for (Camera* camera : cameras) {
        if (camera->_main) {
            return camera;
        }
    }
    return cameras.empty() ? nullptr : cameras.front();
}

const std::vector<Camera*>& Camera::allCameras() {
    return LiveCameras();
}

void Camera::OnEnable() {
    LiveCameras().push_back(this);
}

void Camera::OnDisable() {
    auto& cameras = LiveCameras();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

int Camera::pixelWidth() const {
    return Screen::width();
}
int Camera::pixelHeight() const {
    return Screen::height();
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

Ray Camera::ScreenPointToRay(const Vector2& position) const {
    const Vector2 ndc(2.0f * position.x / static_cast<float>(pixelWidth()) - 1.0f,
                      2.0f * position.y / static_cast<float>(pixelHeight()) - 1.0f);
    const Vector2 half = HalfExtent();
    const Vector3 eye = gameObject()->position();
    const Vector3 f = forward();
    const Vector3 sideways = right() * (ndc.x * half.x) + up() * (ndc.y * half.y);
    if (_orthographic) {
        return Ray{eye + sideways + f * _nearClipPlane, f};
    }
    const Vector3 through = f + sideways;  // the point at distance 1 along the view axis
    return Ray{eye + through * _nearClipPlane, glm::normalize(through)};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 offset = world - gameObject()->position();
    const float depth = glm::dot(offset, forward());
    const Vector2 half = HalfExtent();
    Vector2 ndc(glm::dot(offset, right()) / half.x, glm::dot(offset, up()) / half.y);
    if (!_orthographic) {
        ndc /= depth;
    }
    return Vector3((ndc.x + 1.0f) * 0.5f * static_cast<float>(pixelWidth()),
                   (ndc.y + 1.0f) * 0.5f * static_cast<float>(pixelHeight()), depth);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const Vector2 ndc(2.0f * screen.x / static_cast<float>(pixelWidth()) - 1.0f,
                      2.0f * screen.y / static_cast<float>(pixelHeight()) - 1.0f);
    const Vector2 half = HalfExtent();
    const float scale = _orthographic ? 1.0f : screen.z;
    return gameObject()->position() + forward() * screen.z + right() * (ndc.x * half.x * scale) +
           up() * (ndc.y * half.y * scale);
}

}  // namespace volley
