/*
 * Runs an action once after a delay, counted down by frame times. Create takes a free scene object
 * or makes one, hooks the timer's Update to it and enters the timer in the scene's
 * FunctionTimerList, which keeps it alive. When the time is up, Update calls the action and
 * DestroySelf hands the object back for the next timer. ForgetScene cuts the remaining timers off
 * from their scene.
 */
#include "game/fx/function_timer.h"

#include <algorithm>

#include "platform/core/assert.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"

namespace volley {
namespace {

Scene& PlayedScene(const char* call) {
    Scene* scene = Engine::ActiveScene();
    VOLLEY_ASSERT(scene != nullptr, std::string(call) + " needs a running scene");
    return *scene;
}

}  // namespace

FunctionTimerList& FunctionTimerList::Of(Scene& scene) {
    if (FunctionTimerList* list = scene.Service<FunctionTimerList>()) {
        return *list;
    }
    return *scene.AddService(std::make_unique<FunctionTimerList>());
}

std::shared_ptr<FunctionTimer> FunctionTimer::Create(Action action, float timer,
                                                     std::optional<std::string> timerName, bool unscaled) {
    return Create(PlayedScene("FunctionTimer::Create"), std::move(action), timer, std::move(timerName),
                  unscaled);
}

std::shared_ptr<FunctionTimer> FunctionTimer::Create(Scene& scene, Action action, float timer,
                                                     std::optional<std::string> timerName, bool unscaled) {
    InitIfNeeded(scene);
    FunctionTimerList& list = FunctionTimerList::Of(scene);
    GameObject* object = nullptr;
    if (!list.freeObjects.empty()) {
        object = list.freeObjects.back();
        list.freeObjects.pop_back();
    } else {
        object = scene.CreateObject("FunctionTimer", list.anchor);
        // Stays inactive until the callback is set, as a reused object already is.
        object->SetActive(false);
        object->AddComponent<FunctionTimerHook>();
    }
    auto created = std::make_shared<FunctionTimer>(std::move(action), timer, std::move(timerName), unscaled);
    created->timerObject = object;
    created->list = &list;
    // A strong pointer would let the callback keep the timer alive after the list has dropped it.
    std::weak_ptr<FunctionTimer> weak = created;
    object->GetComponent<FunctionTimerHook>()->callback = [weak] {
        if (auto self = weak.lock()) {
            self->Update();
        }
    };
    object->SetActive(true);
    list.active.push_back(created);
    return created;
}

void FunctionTimer::InitIfNeeded(Scene& scene) {
    FunctionTimerList& list = FunctionTimerList::Of(scene);
    if (list.anchor != nullptr) {
        return;
    }
    list.anchor = scene.CreateObject("FunctionTimers");
    list.anchor->AddComponent<FunctionTimerAnchor>();
    list.active.clear();
    list.freeObjects.clear();
}

std::size_t FunctionTimer::ActiveCount() {
    Scene* scene = Engine::ActiveScene();
    return scene != nullptr ? ActiveCount(*scene) : 0;
}

void FunctionTimer::Update() {
    if (isDestroyed) {
        return;
    }
    // The action may stop this very timer and so remove the list's reference to it while Update
    // still runs.
    const auto keepAlive = shared_from_this();
    const GameClock& clock = timerObject->scene()->clock();
    timer -= unscaled ? clock.unscaledDeltaTime() : clock.deltaTime();
    // Exactly 0 does not fire yet: 0.1 s at 0.04 s a frame goes 0.06, 0.02, -0.02 and fires on the
    // third.
    if (timer < 0.0f) {
        if (action) {
            // Runs before the object is freed, so a timer created in the action gets a different
            // one. If the action stops this timer, the DestroySelf below does nothing.
            action();
        }
        DestroySelf();
    }
}

void FunctionTimer::DestroySelf() {
    if (isDestroyed) {
        return;
    }
    const auto keepAlive = shared_from_this();
    // Set first, so that a second call returns early and the object cannot enter freeObjects
    // twice.
    isDestroyed = true;
    if (timerObject != nullptr && list != nullptr && list->anchor != nullptr) {
        timerObject->GetComponent<FunctionTimerHook>()->callback = nullptr;
        timerObject->SetActive(false);
        list->freeObjects.push_back(timerObject);
    }
    timerObject = nullptr;
    RemoveFromList();
}

void FunctionTimer::RemoveFromList() {
    if (list == nullptr) {
        return;
    }
    auto& active = list->active;
    auto it = std::find_if(active.begin(), active.end(), [this](const std::shared_ptr<FunctionTimer>& entry) {
        return entry.get() == this;
    });
    if (it != active.end()) {
        active.erase(it);
    }
}

// Stops every timer of that name without running its action; unnamed timers never match.
void FunctionTimer::StopTimer(Scene& scene, const std::string& timerName) {
    auto& active = FunctionTimerList::Of(scene).active;
    for (std::size_t i = 0; i < active.size();) {
        const std::shared_ptr<FunctionTimer> timer = active[i];
        if (timer->timerName && *timer->timerName == timerName) {
            // Removes it from the list: the next one is now at i.
            timer->DestroySelf();
        } else {
            ++i;
        }
    }
}

void FunctionTimer::StopTimer(const std::string& timerName) {
    if (Scene* scene = Engine::ActiveScene()) {
        StopTimer(*scene, timerName);
    }
}

// The scene objects are not touched, only forgotten. Timers that callers still hold become inert:
// isDestroyed makes their Update and DestroySelf return at once.
void FunctionTimer::ForgetScene(Scene& scene) {
    FunctionTimerList& list = FunctionTimerList::Of(scene);
    for (const auto& timer : list.active) {
        timer->isDestroyed = true;
        timer->timerObject = nullptr;
        timer->list = nullptr;
    }
    list.active.clear();
    list.freeObjects.clear();
    list.anchor = nullptr;
}

}  // namespace volley
