/*
 * Scales objects over time: ScaleTo adds a tween to the runner that its target's scene owns as a
 * service, TweenBuilder adjusts it through its handle, and AfterUpdate advances, applies and
 * finally removes it. Handles are resolved by Find, which gives null for an ended tween, so late
 * calls do nothing.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/assert.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"
#include "platform/tween/tween_runner.h"

namespace volley {
namespace {

Scene* PlayedScene() {
    return Engine::ActiveScene();
}

// Fast at first, then slowing: 0 gives 0, 0.5 gives 0.75 and 1 gives 1.
float OutQuad(float t) {
    return 1.0f - (1.0f - t) * (1.0f - t);
}

}  // namespace

// The runner is made on first use, so even a query such as IsActive adds it to the scene.
TweenRunner& TweenRunner::Of(Scene& scene) {
    if (TweenRunner* runner = scene.Service<TweenRunner>()) {
        return *runner;
    }
    return *scene.AddService(std::make_unique<TweenRunner>());
}

TweenHandle TweenRunner::Add(GameObject* target, float to, float duration) {
    Tween tween;
    tween.handle = TweenHandle{++_nextId};
    tween.target = target;
    tween.from = target->localScale().x;
    tween.to = to;
    tween.duration = duration;
    _tweens.push_back(tween);
    return tween.handle;
}

// The pointer leads into _tweens: use it at once, before Add or AfterUpdate changes the container.
TweenRunner::Tween* TweenRunner::Find(TweenHandle handle) {
    // Newest first: a tween is set up right after it is made, and handles are never reused.
    for (auto it = _tweens.rbegin(); it != _tweens.rend(); ++it) {
        if (it->handle == handle) {
            return it->alive ? &*it : nullptr;
        }
    }
    return nullptr;
}

void TweenRunner::Kill(TweenHandle handle) {
    if (Tween* tween = Find(handle)) {
        // Only marked here; AfterUpdate erases it, and until then Find already treats it as gone.
        tween->alive = false;
    }
}

int TweenRunner::ActiveCount() const {
    return static_cast<int>(
        std::count_if(_tweens.begin(), _tweens.end(), [](const Tween& t) { return t.alive; }));
}

void TweenRunner::Apply(Tween& tween, float t) {
    const float value = tween.from + (tween.to - tween.from) * OutQuad(std::clamp(t, 0.0f, 1.0f));
    tween.target->SetLocalScale(Vector3(value));
}

// With from 1, to 0.8, duration 0.1 and two Yoyo loops, an elapsed time of 0.15 gives loop 1,
// within 0.05 and t 0.5, eased to 0.75, so the scale is 0.85.
void TweenRunner::AfterUpdate() {
    const float deltaTime = owner()->clock().deltaTime();
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        Tween& tween = _tweens[i];
        if (!tween.alive) {
            continue;
        }
        tween.elapsed += deltaTime;
        const float total = tween.duration * static_cast<float>(tween.loops);
        const float elapsed = std::min(tween.elapsed, total);
        // A zero duration is never divided by: it counts as all loops done and ends in its first
        // pass.
        int loop = tween.duration > 0.0f ? static_cast<int>(elapsed / tween.duration) : tween.loops;
        float within = tween.duration > 0.0f ? elapsed - static_cast<float>(loop) * tween.duration : 0.0f;
        // At the very end the division yields one loop too many. Stepping back to the end of the
        // last loop makes a Restart tween finish at its `to` value; with t at 0 it would jump back
        // to `from`.
        if (loop >= tween.loops) {
            loop = tween.loops - 1;
            within = tween.duration;
        }
        float t = tween.duration > 0.0f ? within / tween.duration : 1.0f;
        if (tween.loopType == LoopType::Yoyo && loop % 2 == 1) {
            t = 1.0f - t;
        }
        Apply(tween, t);
        if (tween.elapsed >= total) {
            tween.alive = false;
        }
    }
    // Erased after the loop, so that no index shifts during it.
    std::erase_if(_tweens, [](const Tween& tween) { return !tween.alive; });
}

TweenBuilder& TweenBuilder::From(float value) {
    if (_scene != nullptr) {
        if (TweenRunner::Tween* tween = TweenRunner::Of(*_scene).Find(_handle)) {
            tween->from = value;
            tween->target->SetLocalScale(Vector3(value));
        }
    }
    return *this;
}

TweenBuilder& TweenBuilder::SetLoops(int loops, LoopType type) {
    if (_scene != nullptr) {
        if (TweenRunner::Tween* tween = TweenRunner::Of(*_scene).Find(_handle)) {
            // Zero or negative counts become 1, which keeps the last loop's index from falling
            // below 0.
            tween->loops = std::max(1, loops);
            tween->loopType = type;
        }
    }
    return *this;
}

namespace Tweens {

TweenBuilder ScaleTo(GameObject* target, float endValue, float duration) {
    VOLLEY_ASSERT(target != nullptr, "a tween needs a target object");
    Scene* scene = target->scene();
    return TweenBuilder(scene, TweenRunner::Of(*scene).Add(target, endValue, duration));
}

void Kill(Scene& scene, TweenHandle handle) {
    TweenRunner::Of(scene).Kill(handle);
}

void Kill(TweenHandle handle) {
    if (Scene* scene = PlayedScene()) {
        Kill(*scene, handle);
    }
}

bool IsActive(Scene& scene, TweenHandle handle) {
    return TweenRunner::Of(scene).Find(handle) != nullptr;
}

bool IsActive(TweenHandle handle) {
    Scene* scene = PlayedScene();
    return scene != nullptr && IsActive(*scene, handle);
}

bool Restart(Scene& scene, TweenHandle handle) {
    // A killed tween still waiting to be erased is not found, so it cannot be revived.
    TweenRunner::Tween* tween = TweenRunner::Of(scene).Find(handle);
    if (tween == nullptr) {
        return false;
    }
    tween->elapsed = 0.0f;
    tween->target->SetLocalScale(Vector3(tween->from));
    return true;
}

bool Restart(TweenHandle handle) {
    Scene* scene = PlayedScene();
    return scene != nullptr && Restart(*scene, handle);
}

int ActiveCount(Scene& scene) {
    return TweenRunner::Of(scene).ActiveCount();
}

}  // namespace Tweens
}  // namespace volley
