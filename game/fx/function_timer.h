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
// timers pending at once. The anchor and every pending timer belong to the scene they were made in and
// are forgotten when it is unloaded (a reload): its timers never fire. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace volley {

class GameObject;
class Scene;

class FunctionTimer : public std::enable_shared_from_this<FunctionTimer> {
  public:
    using Action = std::function<void()>;

    // In the running engine's scene.
    static std::shared_ptr<FunctionTimer> Create(Action action, float timer,
                                                 std::optional<std::string> timerName = std::nullopt,
                                                 bool unscaled = false);
    static std::shared_ptr<FunctionTimer> Create(Scene& scene, Action action, float timer,
                                                 std::optional<std::string> timerName = std::nullopt,
                                                 bool unscaled = false);
    // Stops every pending timer whose name equals `timerName`; a name no timer has does nothing.
    static void StopTimer(const std::string& timerName);
    static void RemoveTimer(const FunctionTimer* timer);
    // Makes the anchor object in `scene` and starts an empty list, unless the anchor exists.
    static void InitIfNeeded(Scene& scene);
    // Pending timers, in creation order.
    static std::size_t ActiveCount() { return activeTimerList.size(); }

    // One frame's step, called by the timer's hook.
    void Update();
    // Ends the timer without calling its action; doing it again does nothing.
    void DestroySelf();

    float timeLeft() const { return timer; }
    const std::optional<std::string>& name() const { return timerName; }
    bool destroyed() const { return isDestroyed; }
    GameObject* object() const { return timerObject; }

    // Called by the anchor when its scene is unloaded.
    static void ForgetScene();

    FunctionTimer(Action action, float timer, std::optional<std::string> timerName, bool unscaled)
        : action(std::move(action)), timer(timer), timerName(std::move(timerName)), unscaled(unscaled) {}

  private:
    static inline std::vector<std::shared_ptr<FunctionTimer>> activeTimerList;
    static inline GameObject* initObject = nullptr;
    // Hidden timer objects free for reuse.
    static inline std::vector<GameObject*> freeObjects;

    Action action;
    float timer;
    std::optional<std::string> timerName;
    bool unscaled;
    GameObject* timerObject = nullptr;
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
    void OnDestroy() override { FunctionTimer::ForgetScene(); }
};

}  // namespace volley
