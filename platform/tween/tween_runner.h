/*
 * Declares a scene service that stores its tweens by value in one vector and lets callers reach
 * them by handle rather than by position.
 */
#pragma once
#include <vector>

#include "platform/scene/scene.h"
#include "platform/tween/tween.h"

namespace volley {

// The tweens of one scene; created on first use.
class TweenRunner : public SceneService {
  public:
    struct Tween {
        TweenHandle handle;
        GameObject* target = nullptr;
        float from = 1.0f;
        float to = 1.0f;
        float duration = 0.0f;
        float elapsed = 0.0f;
        int loops = 1;
        LoopType loopType = LoopType::Restart;
        bool alive = true;
    };

    static TweenRunner& Of(Scene& scene);

    TweenHandle Add(GameObject* target, float to, float duration);
    Tween* Find(TweenHandle handle);
    void Kill(TweenHandle handle);
    int ActiveCount() const;

    void AfterUpdate() override;

  private:
    static void Apply(Tween& tween, float t);

    // Elements are held by value, so a `Tween*` into this vector does not survive a reallocation;
    // the handle does.
    std::vector<Tween> _tweens;
    std::uint64_t _nextId = 0;
};

}  // namespace volley
