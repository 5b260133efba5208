/*
 * Runs delayed calls by giving each pending timer a scene object whose hook calls Update once per
 * frame. Create takes an object from freeObjects or makes one, and the static list keeps the timer
 * until DestroySelf hands the object back and drops the entry. Anchor, list and free objects serve
 * one scene at a time; ForgetScene must clear them before another scene can create timers.
 */
#include "game/fx/function_timer.h"

#include <algorithm>

#include "platform/core/assert.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"

namespace volley {

std::shared_ptr<FunctionTimer> FunctionTimer::Create(Action action, float timer,
                                                     std::optional<std::string> timerName, bool unscaled) {
    Engine* engine = Engine::Current();
    VOLLEY_ASSERT(engine != nullptr && engine->HasScene(), "FunctionTimer::Create needs a running scene");
    return Create(engine->scene(), std::move(action), timer, std::move(timerName), unscaled);
}

std::shared_ptr<FunctionTimer> FunctionTimer::Create(Scene& scene, Action action, float timer,
                                                     std::optional<std::string> timerName, bool unscaled) {
    InitIfNeeded(scene);
    VOLLEY_ASSERT(initObject->scene() == &scene,
                  "FunctionTimer::Create in a second scene while the first one's timers run");
    GameObject* object = nullptr;
    if (!freeObjects.empty()) {
        object = freeObjects.back();
        freeObjects.pop_back();
    } else {
        object = scene.CreateObject("FunctionTimer", initObject);
        object->SetActive(false);
        object->AddComponent<FunctionTimerHook>();
    }
    auto created = std::make_shared<FunctionTimer>(std::move(action), timer, std::move(timerName), unscaled);
    created->timerObject = object;
    // The hook does not own the timer: the list does, along with anyone who kept the pointer that
    // Create returned.
    std::weak_ptr<FunctionTimer> weak = created;
    object->GetComponent<FunctionTimerHook>()->callback = [weak] {
        if (auto self = weak.lock()) {
            self->Update();
        }
    };
    object->SetActive(true);
    activeTimerList.push_back(created);
    return created;
}

void FunctionTimer::InitIfNeeded(Scene& scene) {
    if (initObject != nullptr) {
        return;
    }
    initObject = scene.CreateObject("FunctionTimers");
    initObject->AddComponent<FunctionTimerAnchor>();
    activeTimerList.clear();
    freeObjects.clear();
}

void FunctionTimer::Update() {
    if (isDestroyed) {
        return;
    }
    // The action may stop this same timer, which erases the list's reference; this one keeps the
    // members valid until the step ends.
    const auto keepAlive = shared_from_this();
    timer -= unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Exactly 0 does not fire: 0.5 s with frames of 0.25 s goes 0.25, 0, -0.25 and fires in the
    // third.
    if (timer < 0.0f) {
        if (action) {
            action();
        }
        // The object is freed only after the action, so a timer created inside the action gets a
        // different one. If the action already stopped this timer, the call returns at once.
        DestroySelf();
    }
}

void FunctionTimer::DestroySelf() {
    if (isDestroyed) {
        return;
    }
    const auto keepAlive = shared_from_this();
    isDestroyed = true;
    if (timerObject != nullptr && initObject != nullptr) {
        timerObject->GetComponent<FunctionTimerHook>()->callback = nullptr;
        timerObject->SetActive(false);
        freeObjects.push_back(timerObject);
    }
    timerObject = nullptr;
    RemoveTimer(this);
}

void FunctionTimer::RemoveTimer(const FunctionTimer* timer) {
    auto it =
        std::find_if(activeTimerList.begin(), activeTimerList.end(),
                     [timer](const std::shared_ptr<FunctionTimer>& entry) { return entry.get() == timer; });
    if (it != activeTimerList.end()) {
        activeTimerList.erase(it);
    }
}

void FunctionTimer::StopTimer(const std::string& timerName) {
    for (std::size_t i = 0; i < activeTimerList.size();) {
        // A copy of the pointer, since DestroySelf erases the list entry it came from.
        const std::shared_ptr<FunctionTimer> timer = activeTimerList[i];
        if (timer->timerName && *timer->timerName == timerName) {
            // Removes it from the list: the next one is now at i.
            timer->DestroySelf();
        } else {
            ++i;
        }
    }
}

void FunctionTimer::ForgetScene() {
    for (const auto& timer : activeTimerList) {
        // Callers may still hold these timers; the mark makes a later Update or DestroySelf return
        // before it touches an object of the unloaded scene.
        timer->isDestroyed = true;
        timer->timerObject = nullptr;
    }
    activeTimerList.clear();
    freeObjects.clear();
    initObject = nullptr;
}

}  // namespace volley
