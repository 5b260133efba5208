#pragma once
// Base of every scene component.
//
// Lifecycle, called by the scene on the main thread:
// - Awake: once, when the component is created (a loaded scene's components after every reference of
//   the scene is resolved; a clone's as part of the clone), whether or not its object is active.
// - OnEnable / OnDisable: whenever the component becomes enabled-and-active-in-hierarchy or stops being
//   so. Deactivating an object disables its components and those of its descendants at once, inside the
//   call; activating enables those whose objects are then active in the hierarchy.
// - Start: once, before the component's first frame step (and first physics step), after every
//   component of a loaded scene was created and enabled.
// - Update, FixedUpdate, LateUpdate: per frame, per physics step, after the frame's routines.
// - OnCollisionEnter / OnTriggerEnter: after a physics step, for pairs that began to touch.
// - OnApplicationPause / OnApplicationQuit; OnDestroy when the scene is unloaded.
// - Validate: before any of the above, on a scene that is about to begin (see below).
// Within one moment components are called in scene order (the order in which they were enabled).
#include <cstdint>
#include <optional>
#include <string>

#include "platform/scene/coroutine.h"

namespace volley {

class GameObject;
class Scene;
class Collider;
struct Collision;
struct ComponentType;

class Component {
  public:
    virtual ~Component();

    GameObject* gameObject() const { return _gameObject; }
    Scene* scene() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, created, and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return _live; }

    template <class T>
    T* GetComponent() const;

    std::optional<Coroutine> StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine handle);
    void StopCoroutine(const std::optional<Coroutine>& handle) {
        if (handle) {
            StopCoroutine(*handle);
        }
    }
    void StopAllCoroutines();

    const ComponentType* type() const { return _type; }
    // Whether the component's class overrides OnCollisionEnter / OnTriggerEnter (true for a component
    // not made through ComponentFactory, whose class is not known): contact dispatch skips the rest.
    bool HandlesCollisionEnter() const { return (_callbacks & (HasCollisionEnter | Stamped)) != Stamped; }
    bool HandlesTriggerEnter() const { return (_callbacks & (HasTriggerEnter | Stamped)) != Stamped; }
    // "Object/Path:Type", for messages.
    std::string Describe() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Checks the designer-set state before any component of the scene runs, once every field of the
    // description is read (templates included): a reference that must be set, a component that the object
    // must carry. Throws ComponentFault; the loader reports it with the place and the game does not start.
    virtual void Validate() const {}

  protected:
    // Throws ComponentFault "is not set" for `field` when `present` is false.
    static void RequireField(bool present, const char* field);
    // Throws ComponentFault when the object does not carry a `T` (named `typeName` in the message).
    template <class T>
    void RequireComponent(const char* typeName) const {
        if (GetComponent<T>() == nullptr) {
            FailMissingComponent(typeName);
        }
    }
    [[noreturn]] void FailMissingComponent(const char* typeName) const;

    Component() = default;
    // Clones copy the designer-set state of a component, never its place in a scene or its lifecycle.
    Component(const Component& other)
        : _type(other._type), _callbacks(other._callbacks), _enabled(other._enabled) {}
    Component& operator=(const Component&) = delete;

  private:
    friend class Scene;
    friend class GameObject;
    friend class ComponentRegistry;
    template <class T>
    friend struct ComponentFactory;

    enum Callback : std::uint8_t {
        HasUpdate = 1,
        HasFixedUpdate = 2,
        HasLateUpdate = 4,
        HasCollisionEnter = 8,
        HasTriggerEnter = 16,
        Stamped = 32,  // the bits above come from the component's class
    };
    enum List { UpdateList = 0, FixedList = 1, LateList = 2, ListCount = 3 };

    // Ordered to leave no padding at the end (44 bytes with the vtable pointer), so that a small derived
    // component called every frame keeps its fields in the same cache line as these.
    GameObject* _gameObject = nullptr;
    const ComponentType* _type = nullptr;
    std::int32_t _listIndex[ListCount] = {-1, -1, -1};
    std::uint8_t _callbacks = 0;
    bool _enabled = true;
    bool _awake = false;
    bool _live = false;  // OnEnable has run and OnDisable has not
    bool _started = false;
    bool _startQueued = false;
    bool _destroyed = false;
};

}  // namespace volley
