#pragma once
// Delayed calls: FunctionTimer::Create(action, seconds, name, unscaled) calls `action` once, in the
// first frame in which the time left drops below 0 (scaled game time, or real time with `unscaled`),
// then removes itself. A 0 s timer therefore fires in the first frame with a non-zero frame time, never
// inside Create, and a scaled timer never fires while the time scale is 0. StopTimer(name) stops every
// pending timer of that name without calling its action.
//
// Each pending timer has its own hidden scene object named "FunctionTimer" under one anchor object,
// whose frame hook steps it. A finished timer's object is deactivated and kept for the next timer, as
// the scene offers no destruction of single objects; so the number of objects is that of the most
// timers pending at once. The anchor and every pending timer belong to the scene they were made in (a
// list of that scene's, FunctionTimerList), count the time of that scene's engine and are forgotten when
// the scene is unloaded (a reload): its timers never fire. The calls without a scene take the scene
// played by the engine this thread works with. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/scene.h"

namespace volley {

class FunctionTimer;
class GameObject;

// The pending timers of one scene, their anchor object and the hidden timer objects free for reuse.
class FunctionTimerList : public SceneService {
  public:
    // The scene's list, made on first use.
    static FunctionTimerList& Of(Scene& scene);

    std::vector<std::shared_ptr<FunctionTimer>> active;
    GameObject* anchor = nullptr;
    std::vector<GameObject*> freeObjects;
};

class FunctionTimer : public std::enable_shared_from_this<FunctionTimer> {
  public:
    using Action = std::function<void()>;

    // In the scene played by the engine this thread works with.
    static std::shared_ptr<FunctionTimer> Create(Action action, float timer,
                                                 std::optional<std::string> timerName = std::nullopt,
                                                 bool unscaled = false);
    static std::shared_ptr<FunctionTimer> Create(Scene& scene, Action action, float timer,
                                                 std::optional<std::string> timerName = std::nullopt,
                                                 bool unscaled = false);
    // Stops every pending timer whose name equals `timerName`; a name no timer has does nothing.
    static void StopTimer(Scene& scene, const std::string& timerName);
    static void StopTimer(const std::string& timerName);
    // Makes the anchor object in `scene` and starts an empty list, unless the anchor exists.
    static void InitIfNeeded(Scene& scene);
    // Pending timers.
    static std::size_t ActiveCount(Scene& scene) { return FunctionTimerList::Of(scene).active.size(); }
    static std::size_t ActiveCount();

    // One frame's step, called by the timer's hook.
    void Update();
    // Ends the timer without calling its action; doing it again does nothing.
    void DestroySelf();

    float timeLeft() const { return timer; }
    const std::optional<std::string>& name() const { return timerName; }
    bool destroyed() const { return isDestroyed; }
    GameObject* object() const { return timerObject; }

    // Called by the anchor when its scene is unloaded.
    static void ForgetScene(Scene& scene);

    FunctionTimer(Action action, float timer, std::optional<std::string> timerName, bool unscaled)
        : action(std::move(action)), timer(timer), timerName(std::move(timerName)), unscaled(unscaled) {}

  private:
    void RemoveFromList();

    Action action;
    float timer;
    std::optional<std::string> timerName;
    bool unscaled;
    GameObject* timerObject = nullptr;
    FunctionTimerList* list = nullptr;  // nullptr once forgotten with its scene
    bool isDestroyed = false;
};

// The per-frame hook of a timer's object: calls its callback once per frame when it is set.
class FunctionTimerHook : public Component {
  public:
    std::function<void()> callback;
    void Update() override {
        if (callback) {
            callback();
        }
    }
};

// Sits on the timers' anchor object; its destruction (the scene's unloading) forgets every timer.
class FunctionTimerAnchor : public Component {
  public:
    void OnDestroy() override { FunctionTimer::ForgetScene(*scene()); }
};

}  // namespace volley
