#include "platform/ui/camera_fit.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/rect_transform.h"

namespace volley {

void CameraFit::Validate() const {
    RequireComponent<Camera>("Camera");
    RequireField(_frame != nullptr, "_frame");
    if (_frame->GetComponent<RectTransform>() == nullptr) {
        RequireField(false, "_frame (an object with a RectTransform)");
    }
    RequireField(_worldMax.x > _worldMin.x && _worldMax.y > _worldMin.y, "_worldMax (beyond _worldMin)");
}

void CameraFit::Awake() {
    _scenePosition = gameObject()->position();
}

void CameraFit::Fit() {
    Camera* camera = GetComponent<Camera>();
    const Rect frame = _frame->GetComponent<RectTransform>()->ScreenRect();
    if (!(frame.width >= 1.0f && frame.height >= 1.0f)) {
        return;
    }
    const auto screenWidth = static_cast<float>(Screen::width());
    const auto screenHeight = static_cast<float>(Screen::height());
    // World units per pixel on the plane: the limiting direction fills the frame.
    const float perPixel =
        std::max((_worldMax.x - _worldMin.x) / frame.width, (_worldMax.y - _worldMin.y) / frame.height);
    const float viewHeight = perPixel * screenHeight;
    float distance = 0.0f;
    if (camera->orthographic()) {
        camera->SetOrthographicSize(viewHeight * 0.5f);
        distance = std::max(1.0f, camera->nearClipPlane() + 1.0f);
    } else {
        distance = viewHeight * 0.5f / std::tan(glm::radians(camera->fieldOfView()) * 0.5f);
    }
    const Vector3 centre((_worldMin.x + _worldMax.x) * 0.5f, _planeHeight,
                         (_worldMin.y + _worldMax.y) * 0.5f);
    // The camera looks at the point of the plane under the screen's centre, which lies off the world
    // rectangle's centre by as much as the frame lies off the screen's.
    const float offsetX = (frame.x + frame.width * 0.5f - screenWidth * 0.5f) * perPixel;
    const float offsetY = (frame.y + frame.height * 0.5f - screenHeight * 0.5f) * perPixel;
    const Vector3 fitted =
        centre - camera->right() * offsetX - camera->up() * offsetY - camera->forward() * distance;
    const Vector3 off = glm::abs(fitted - _scenePosition);
    const bool keep = std::max({off.x, off.y, off.z}) <= _keepWithin;
    const Vector3 position = keep ? _scenePosition : fitted;
    // Only a new fit moves the camera, and only while it rests where the last fit left it: a camera
    // shake moves it from there and puts it back at the end, where the new fit then takes over.
    if (_fitted && (position == _fittedPosition || gameObject()->position() != _fittedPosition)) {
        return;
    }
    _fitted = true;
    _fittedPosition = position;
    gameObject()->SetPosition(position);
}

}  // namespace volley
