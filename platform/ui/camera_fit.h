#pragma once
// Frames a rectangle of the world in a rectangle of the screen: every frame it moves its camera, which
// looks straight down on the x-z plane (screen right +x, screen up +z), so that the world rectangle
// `_worldMin`..`_worldMax` (x, z) at height `_planeHeight` is as large as it fits in the screen
// rectangle of `_frame` (an object with a RectTransform, usually laid out by an AdaptiveRect) and
// centred in it. The camera keeps its rotation and field of view; only its position (and, for an
// orthographic camera, its size) follow the screen, so the world keeps its size whatever the screen.
//
// A fit that lands within `_keepWithin` world units of the camera's place in the scene description
// leaves the camera exactly there: aims go from the screen through the camera and back to the field, so
// on the screen the scene was framed for (the headless default) every aim stays the same to the last
// bit and seeded games replay as they always did.
//
// It fits when it starts and after each frame's routines (before drawing), so the frame after a change
// of the screen's size is drawn and picked with the new fit. It moves the camera only when the fit
// changes, and not while something else moves it away from the last fit (a camera shake plays to its
// end around the old one; the new fit follows when the shake puts the camera back).
#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/game_object.h"

namespace volley {

class CameraFit : public Component {
  public:
    void Validate() const override;
    void Awake() override;
    void Start() override { Fit(); }
    void LateUpdate() override { Fit(); }

    // Places the camera for the current screen and frame; nothing while the frame has no area.
    void Fit();

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_frame", &CameraFit::_frame)
            .Field("_worldMin", &CameraFit::_worldMin)
            .Field("_worldMax", &CameraFit::_worldMax)
            .Field("_planeHeight", &CameraFit::_planeHeight)
            .Field("_keepWithin", &CameraFit::_keepWithin);
    }

  private:
    GameObject* _frame = nullptr;
    Vector2 _worldMin{0.0f, 0.0f};
    Vector2 _worldMax{1.0f, 1.0f};
    float _planeHeight = 0.0f;
    float _keepWithin = 0.001f;
    Vector3 _scenePosition{0.0f};
    bool _fitted = false;
    Vector3 _fittedPosition{0.0f};
};

}  // namespace volley
