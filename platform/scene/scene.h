#pragma once
// A scene: the live objects, the templates, the lifecycle of their components, the per-frame callback
// lists and the timed routines. The Engine drives it frame by frame.
//
// Lifecycle contract (see component.h for the callbacks):
// - A loaded scene's components are all created (Awake) and enabled (OnEnable), in description order,
//   before any starts; starts run at the beginning of the first frame.
// - Activating an object enables the components of it and its active descendants; deactivating
//   disables them at once, inside the call, and ends their routines.
// - Clones are made inactive or active as asked; their components are created as part of the clone.
// - Templates never run: they are kept outside the hierarchy.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/routine_scheduler.h"
#include "platform/scene/scene_fault.h"
#include "platform/scene/type_slot.h"

namespace volley {

struct CloneMap;
class Engine;
class GameClock;

// A subsystem attached to a scene (physics, input, user interface), found by type.
class SceneService {
  public:
    virtual ~SceneService() = default;
    // Each physics step, before the components' per-step callbacks: work a service does for many
    // components at once (the balls in flight) instead of one callback each.
    virtual void FixedStep() {}
    // Each frame, after the components' per-frame callbacks and before any service's AfterUpdate: the
    // per-frame counterpart of FixedStep.
    virtual void FrameStep() {}
    // After the per-step callbacks of every physics step: collision detection and its callbacks.
    virtual void AfterFixedStep() {}
    // At the very beginning of a frame, before anything else (input polling).
    virtual void BeginFrame() {}
    // After the per-frame callbacks, before the routines (tweens).
    virtual void AfterUpdate() {}
    // After the late callbacks (drawing).
    virtual void EndFrame() {}

    Scene* owner() const { return _owner; }

  private:
    friend class Scene;
    Scene* _owner = nullptr;
};

class Scene {
  public:
    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    // A number no other scene of this process has had: what is cached about a scene keys on it.
    std::uint64_t serial() const { return _serial; }

    // The engine that runs this scene, or nullptr for a scene no engine runs (a test's, a tool's). The
    // engine attaches itself once, before the scene is validated; the scene's routines, timers and tweens
    // then keep the engine's time.
    Engine* engine() const { return _engine; }
    void AttachEngine(Engine& engine);
    // The engine's clock, or one that never started without an engine.
    const GameClock& clock() const { return *_clock; }

    // Objects.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // A template kept outside the hierarchy, found by name with "template:Name".
    GameObject* CreateTemplate(std::string name);
    // Copies `source` and its tree under `parent`, components by value; references into the copied tree
    // point at the clone's own parts. The clone's root is active as `active` says (the source's flag
    // when not given); its components are created (Awake) as part of the clone.
    GameObject* Clone(const GameObject& source, GameObject* parent,
                      std::optional<bool> active = std::nullopt);
    // "/A/B" (absolute), "template:Name[/Child]", or nullptr.
    GameObject* Find(std::string_view path) const;
    GameObject* FindTemplate(std::string_view name) const;
    const std::vector<GameObject*>& roots() const { return _roots; }
    std::size_t ObjectCount() const { return _objects.size(); }
    template <class T>
    T* FindComponent() const;
    template <class T>
    std::vector<T*> FindComponents() const;

    // Runs every component's Validate once (objects and templates), before anything of the scene runs.
    // A fault goes to `onFault`, which throws with the place it knows; without one, SceneLoadError names
    // the component. The engine validates a new scene before it replaces the running one.
    using FaultReporter = std::function<void(const Component&, const ComponentFault&)>;
    void Validate(const FaultReporter& onFault = nullptr);
    bool validated() const { return _validated; }

    // Runs creation and enabling of everything loaded so far (the loader calls it once); validates first
    // when that was not done yet.
    void Begin();
    bool begun() const { return _begun; }

    // Frame phases, called by the engine in this order.
    void BeginFrame();
    void RunPendingStarts();
    void RunFixedUpdate();
    void AfterFixedStep();
    void RunUpdate();  // per-frame callbacks, then the services' AfterUpdate
    void RunRoutines();
    void RunLateUpdate();
    void EndFrame();

    void SendApplicationPause(bool paused);
    void SendApplicationQuit();
    // Disables every object, then destroys every component (OnDestroy) and object.
    void Unload();

    RoutineScheduler& routines() { return _routines; }

    // Found by the type's slot: game code looks services up every step (the physics of a ball's cast).
    template <class T>
    T* Service() const {
        const std::size_t slot = TypeSlots<SceneService>::Of<T>();
        return slot < _serviceSlots.size() ? static_cast<T*>(_serviceSlots[slot]) : nullptr;
    }
    // A second service of the same type takes the first one's place.
    template <class T>
    T* AddService(std::unique_ptr<T> service) {
        T* raw = service.get();
        PlaceService(TypeSlots<SceneService>::Of<T>(), std::move(service));
        return raw;
    }

    // Moved lists: each subsystem that follows objects' world transforms (physics, drawing) opens a list
    // of its own once, watches the objects it cares about (GameObject::AddTransformWatcher) and takes its
    // list whenever it needs to catch up. An object is on a list at most once until that list is taken,
    // however often it moved; taking one list leaves the others as they are. At most 8 lists per scene.
    int OpenMovedList();
    // The watched objects whose world transform changed since `movedList` was last taken, moved into
    // `out` (cleared first). The list and `out` trade buffers, so a caller that keeps `out` allocates
    // nothing.
    void TakeMovedObjects(int movedList, std::vector<GameObject*>& out);
    // The same objects, handed one by one to each(object, ahead) in the order they moved, each already
    // off the list (a move inside `each` puts it back on): a consumer that reads every moved object anyway
    // (physics) walks the objects, scattered over the heap, once instead of twice. `ahead` is the object a
    // few places on (nullptr near the end), whose lines are on their way into the cache, for the consumer
    // to fetch its own records of it. `buffer` receives the objects as `out` above does.
    template <class Each>
    void ForEachMovedObject(int movedList, std::vector<GameObject*>& buffer, Each&& each);
    bool HasMovedObjects(int movedList) const { return !_moved[movedList].empty(); }

    // Called by GameObject and Component.
    void OnActiveChanged(GameObject& object);
    // Keeps the list of roots in step with SetParent, then refreshes activation.
    void OnParentChanged(GameObject& object, GameObject* previousParent);
    void OnComponentEnabledChanged(Component& component);
    void OnComponentAttached(Component& component);
    // Puts the object on the moved lists of the bits of `lists`.
    void QueueMoved(GameObject& object, std::uint8_t lists) {
        for (unsigned bits = lists; bits != 0; bits &= bits - 1) {
            _moved[std::countr_zero(bits)].push_back(&object);
        }
    }

    std::size_t UpdateCallbackCount() const;

  private:
    struct CallbackList {
        std::vector<Component*> items;
        std::size_t holes = 0;
    };

    void PlaceService(std::size_t slot, std::unique_ptr<SceneService> service);
    void Awake(Component& component);
    void Refresh(Component& component);
    void Enable(Component& component);
    void Disable(Component& component);
    void AddToList(Component& component, int list);
    void RemoveFromList(Component& component, int list);
    // The callback is a template argument so that each list's loop makes a plain virtual call.
    template <void (Component::*Callback)()>
    void RunList(int list);
    void Compact(CallbackList& list, int listIndex);
    void CollectTree(GameObject& root, std::vector<GameObject*>& out) const;
    GameObject* NewObject(std::string name, GameObject* parent, bool isTemplate);
    GameObject* CopyTree(const GameObject& source, GameObject* parent, CloneMap& map);

    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<std::unique_ptr<GameObject>> _templateObjects;
    std::vector<GameObject*> _roots;
    std::unordered_map<std::string, GameObject*> _templates;
    CallbackList _lists[3];
    std::vector<Component*> _pendingStarts;
    std::array<std::vector<GameObject*>, 8> _moved;
    int _movedLists = 0;
    std::uint32_t _nextObjectIndex = 0;
    RoutineScheduler _routines;
    // Owned in the order they were added (and destroyed in the reverse order); found by slot.
    std::vector<std::unique_ptr<SceneService>> _services;
    std::vector<SceneService*> _serviceSlots;
    std::vector<SceneService*> _serviceOrder;
    Engine* _engine = nullptr;
    const GameClock* _clock;
    std::uint64_t _serial;
    bool _begun = false;
    bool _validated = false;
    bool _unloading = false;
};

template <class T>
T* Scene::FindComponent() const {
    for (const auto& object : _objects) {
        if (T* found = object->GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindComponents() const {
    std::vector<T*> result;
    for (const auto& object : _objects) {
        for (T* found : object->GetComponents<T>()) {
            result.push_back(found);
        }
    }
    return result;
}

template <class Each>
void Scene::ForEachMovedObject(int movedList, std::vector<GameObject*>& buffer, Each&& each) {
    buffer.clear();
    buffer.swap(_moved[movedList]);
    const auto keep = static_cast<std::uint8_t>(~(1u << movedList));
    static_assert(offsetof(GameObject, _queuedLists) / 64 == 1, "the flags live in an object's second line");
    // The objects are scattered over the heap: each is fetched some places ahead, so that the cache misses
    // overlap instead of adding up, and handed to the consumer as `ahead` nearer, once it has arrived.
    constexpr std::size_t kFetchAhead = 8;
    constexpr std::size_t kConsumerAhead = 4;
    const std::size_t count = buffer.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kFetchAhead < count) {
            const char* fetch = reinterpret_cast<const char*>(buffer[i + kFetchAhead]);
            __builtin_prefetch(fetch);
            __builtin_prefetch(fetch + 64, 1);
        }
        GameObject& object = *buffer[i];
        object._queuedLists &= keep;
        object.UnmarkAncestors();
        each(object, i + kConsumerAhead < count ? buffer[i + kConsumerAhead] : nullptr);
    }
}

}  // namespace volley
