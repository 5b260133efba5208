#pragma once
// A camera looking along its object's forward axis (local +z; local +y is up on the screen, local +x to
// the right). It covers the whole screen of its scene's engine (Screen::Of), whose pixel coordinates
// start at the bottom left with y up. Perspective cameras take a vertical field of view in degrees;
// orthographic ones half the view's height in world units.
//
// Matrices: the camera owns its view and projection, and picking and drawing both use them. View space
// follows OpenGL's convention (x right, y up, the camera looking down -z), so a back end takes
// ViewMatrix() and ProjectionMatrix() as they are. The camera's own frame is left-handed (forward is
// +z of its object, right x up = forward), which is the mirror image of what glm::lookAt builds: a back
// end that made its own look-at matrix would draw the field mirrored against where clicks land, so it
// never does. The projection maps the view volume to clip space with depth -1 (near) to 1 (far).
#include <vector>

#include "platform/core/math.h"
#include "platform/render/ray.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class Camera : public Component {
  public:
    // The first enabled camera of `scene` marked main, or else its first enabled camera; nullptr without
    // one. Cameras count in the order they were enabled.
    static Camera* main(const Scene& scene);
    static const std::vector<Camera*>& allCameras(const Scene& scene);
    // The same in the scene played by the engine this thread works with (Engine::ActiveScene).
    static Camera* main();
    static const std::vector<Camera*>& allCameras();

    float fieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float nearClipPlane() const { return _nearClipPlane; }
    void SetNearClipPlane(float distance) { _nearClipPlane = distance; }
    float farClipPlane() const { return _farClipPlane; }
    void SetFarClipPlane(float distance) { _farClipPlane = distance; }
    bool orthographic() const { return _orthographic; }
    void SetOrthographic(bool orthographic) { _orthographic = orthographic; }
    float orthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    bool isMain() const { return _main; }
    void SetMain(bool main) { _main = main; }

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // The ray from the camera through the screen point (pixels, y from the bottom); it starts on the
    // near plane and its direction has unit length.
    Ray ScreenPointToRay(const Vector2& position) const;
    Ray ScreenPointToRay(float x, float y) const { return ScreenPointToRay(Vector2(x, y)); }
    // The screen point (x, y in pixels) of a world point; z is its distance in front of the camera
    // along the view axis (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // The world point at screen (x, y) and distance z in front of the camera: the inverse of
    // WorldToScreenPoint.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;

    // World to view space: the camera at the origin, right +x, up +y, looking down -z.
    glm::mat4 ViewMatrix() const;
    // View space to the world: the inverse of ViewMatrix (columns right, up, back, eye).
    glm::mat4 CameraToWorldMatrix() const;
    // View to clip space for the current screen aspect.
    glm::mat4 ProjectionMatrix() const;
    // Clip space (with w = 1 for orthographic, or a view-space direction for perspective) back to view
    // space: the analytic inverse of ProjectionMatrix's x-y part, the half extents of the view.
    glm::mat4 InverseProjectionMatrix() const;
    glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    Vector3 forward() const;
    Vector3 up() const;
    Vector3 right() const;

    void OnEnable() override;
    void OnDisable() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("fieldOfView", &Camera::_fieldOfView)
            .Field("nearClipPlane", &Camera::_nearClipPlane)
            .Field("farClipPlane", &Camera::_farClipPlane)
            .Field("orthographic", &Camera::_orthographic)
            .Field("orthographicSize", &Camera::_orthographicSize)
            .Field("main", &Camera::_main);
    }

  private:
    // Half the view's width and height at distance 1 (perspective) or in world units (orthographic).
    Vector2 HalfExtent() const;

    float _fieldOfView = 60.0f;
    float _nearClipPlane = 0.3f;
    float _farClipPlane = 1000.0f;
    bool _orthographic = false;
    float _orthographicSize = 5.0f;
    bool _main = false;
};

}  // namespace volley
