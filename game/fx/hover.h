#pragma once
// Bobs its object up and down around the local position it started at, raised by heightOffset:
// local position = start + up x (heightOffset + sin(accumulated scaled time x speed + offsetTime) x
// amplitude). SetHeightOffset and OffsetHoverTime are for bound handlers (several hovering objects out
// of phase).
#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class Hover : public Component {
  public:
    void Initialize();
    void SetHeightOffset(float heightOffset) { this->heightOffset = heightOffset; }
    void OffsetHoverTime(float offset) { offsetTime = offset; }

    void Start() override { Initialize(); }
    void Update() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("amplitude", &Hover::amplitude)
            .Field("heightOffset", &Hover::heightOffset)
            .Field("speed", &Hover::speed)
            .Field("offsetTime", &Hover::offsetTime);
        type.Method("Initialize", &Hover::Initialize)
            .Method("SetHeightOffset", &Hover::SetHeightOffset)
            .Method("OffsetHoverTime", &Hover::OffsetHoverTime);
    }

  private:
    float amplitude = 1.0f;
    float heightOffset = 0.0f;
    float speed = 1.0f;
    float accumulatedTime = 0.0f;
    Vector3 startingPosition{0.0f};
    Vector3 targetPosition{0.0f};
    float offsetTime = 0.0f;
    bool isInitialized = false;
};

}  // namespace volley
