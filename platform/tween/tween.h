#pragma once
// Tweens of an object's local scale, as the hit pulse needs them:
//     TweenHandle pulse = Tweens::ScaleTo(view, 0.8f, 0.1f).From(1.0f).SetLoops(2, LoopType::Yoyo).handle();
// A tween advances in scaled game time after the frame's per-frame callbacks, eased with OutQuad
// (the usual default). Yoyo loops run forth and back; a tween ends after its loops, at the value of its
// last loop's end. Kill() stops a tween where it stands, without completing it; a killed or finished
// handle is harmless. Tweens belong to their target's scene, keep the time of that scene's engine and end
// with the scene; a handle is looked up in the scene played by the engine this thread works with.
// Main thread only.
#include <cstdint>

#include "platform/core/math.h"

namespace volley {

class GameObject;
class Scene;

enum class LoopType { Restart, Yoyo };

struct TweenHandle {
    std::uint64_t id = 0;
    bool IsSet() const { return id != 0; }
    bool operator==(const TweenHandle&) const = default;
};

class TweenBuilder {
  public:
    TweenBuilder(Scene* scene, TweenHandle handle) : _scene(scene), _handle(handle) {}
    // Starts from `value` (applied at once, absolute) instead of the current scale.
    TweenBuilder& From(float value);
    TweenBuilder& SetLoops(int loops, LoopType type);
    TweenHandle handle() const { return _handle; }
    operator TweenHandle() const { return _handle; }

  private:
    Scene* _scene;
    TweenHandle _handle;
};

namespace Tweens {

// Tweens the local scale of `target` to the uniform scale `endValue` over `duration` scaled seconds.
TweenBuilder ScaleTo(GameObject* target, float endValue, float duration);
// A handle names a tween of one scene: `scene` is its target's. Without it, the scene played by the engine
// this thread works with.
void Kill(Scene& scene, TweenHandle handle);
void Kill(TweenHandle handle);
bool IsActive(Scene& scene, TweenHandle handle);
bool IsActive(TweenHandle handle);
// Starts a running tween again from its beginning (its from value, applied at once), keeping its handle,
// target and settings; false, changing nothing, for a finished, killed or unset handle.
bool Restart(Scene& scene, TweenHandle handle);
bool Restart(TweenHandle handle);
// Tweens running in the scene of `target`'s kind (for tests and the report).
int ActiveCount(Scene& scene);

}  // namespace Tweens
}  // namespace volley
