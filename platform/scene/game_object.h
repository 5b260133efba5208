#pragma once
// Scene objects: a name, a transform in a parent-child hierarchy, a physics layer, an active flag and
// components. An object is active in the hierarchy when it and every ancestor are active.
// Main thread only.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/four_lanes.h"
#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace volley {

class Scene;

// Aligned to a cache line so that the fields an object that moves every frame touches (a ball: its world
// matrix, local position, flags and links) fill the first two lines of it.
class alignas(64) GameObject {
  public:
    GameObject(Scene* scene, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    // "/Root/Child/Leaf" for scene objects, "template:Name/Child" for template parts.
    std::string Path() const;
    Scene* scene() const { return _scene; }
    bool IsTemplate() const { return _template; }

    // Activation.
    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    int layer() const { return _layer; }
    void SetLayer(int layer);

    // Hierarchy.
    GameObject* parent() const { return _parent; }
    const std::vector<GameObject*>& children() const { return _children; }
    // Moves the object under `parent` (or to the root); keeps the local transform.
    void SetParent(GameObject* parent);
    // Finds a descendant by a relative path such as "View/Label"; ".." steps up, "" is this object.
    GameObject* Find(std::string_view relativePath);

    // Transform.
    const Vector3& localPosition() const { return _localPosition; }
    const Vector3& localEulerAngles() const { return _localEuler; }
    const Vector3& localScale() const { return _localScale; }
    void SetLocalPosition(const Vector3& position);
    void SetLocalEulerAngles(const Vector3& degrees);
    void SetLocalScale(const Vector3& scale);
    Vector3 position() const { return Vector3(localToWorld()[3]); }
    void SetPosition(const Vector3& worldPosition);
    // SetPosition for a mover that brings the consumer of moved list `followedList` up to date itself, at
    // once (the ball flight writes each ball's physics pose as it moves the ball): the object is not put on
    // that list for this move. Every other list and the children learn of the move as from SetPosition.
    // The world matrix is brought up to date at once, for the caller to read.
    void SetPositionFollowed(const Vector3& worldPosition, int followedList) {
        if (static_cast<std::size_t>(followedList) < _watchers.size() && _unturned && _unscaled &&
            _translatedOnly && !_worldDirty && _parent != nullptr && _parent->_translatedOnly &&
            !_parent->_worldDirty && !_parent->_worldInverseDirty) {
            // A ball under the unturned launcher, every frame: what SetPosition and then RefreshWorld
            // would do, to the bit (the same products), in one go.
            _localPosition = LocalPositionFor(worldPosition);
            _world[3] = lanes::CarriedThrough(_parent->_world, _localPosition);
            _worldInverseDirty = true;
            QueueOnWatchedLists(static_cast<std::uint8_t>(1u << followedList));
            if (!_subtreeMarked) {
                MarkChildrenDirty();
            }
            UnmarkAncestors();
            return;
        }
        SetPositionFollowedInGeneral(worldPosition, followedList);
    }
    Quaternion rotation() const;
    // Rotation about the world y axis, in degrees, of this object's world orientation.
    float WorldYawDegrees() const {
        return (!_worldDirty && _translatedOnly) || UnturnedInWorld() ? 0.0f : TurnedYawDegrees();
    }
    // True when neither this object nor any ancestor is turned: its world rotation is the identity and
    // WorldYawDegrees is 0.
    bool UnturnedInWorld() const {
        for (const GameObject* object = this; object != nullptr; object = object->_parent) {
            if (!object->_unturned) {
                return false;
            }
        }
        return true;
    }
    const glm::mat4& localToWorld() const { return _worldDirty ? RefreshWorld() : _world; }
    // The inverse of localToWorld, kept until the transform changes: balls set their world position
    // every frame under the launcher, whose matrix rarely changes.
    const glm::mat4& worldToLocal() const {
        return _worldInverseDirty || _worldDirty ? RefreshWorldInverse() : _worldInverse;
    }
    Vector3 TransformPoint(const Vector3& local) const {
        const glm::mat4& world = localToWorld();
        if (_translatedOnly && IsPositiveZero(local)) {
            // Every product of the matrix's first three columns with +0 is +0 (they hold only +1 and +0),
            // so the product is the translation plus +0: the same bits without the multiplications. A
            // collider at its object's centre (a ball) asks this every step.
            return Vector3(world[3]) + Vector3(0.0f);
        }
        return Vector3(world * glm::vec4(local, 1.0f));
    }

    // Components. Lookup by type includes base classes and interfaces. The latest answers are kept: a
    // ball asks every block it hits for its damageable part, and each failed dynamic_cast to an interface
    // costs a walk of the class's type info. Components are only ever appended, so only an attach can
    // change an answer (AttachComponent forgets them).
    template <class T>
    T* GetComponent() const {
        const std::type_info* type = &typeid(T);
        for (const ComponentLookup& lookup : _lookups) {
            if (lookup.type == type) {
                return static_cast<T*>(lookup.found);
            }
        }
        T* found = nullptr;
        for (const auto& component : _components) {
            if (auto* match = dynamic_cast<T*>(component.get())) {
                found = match;
                break;
            }
        }
        _lookups[_nextLookup] = ComponentLookup{type, found};
        _nextLookup = static_cast<std::uint8_t>((_nextLookup + 1) % _lookups.size());
        return found;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> result;
        for (const auto& component : _components) {
            if (auto* match = dynamic_cast<T*>(component.get())) {
                result.push_back(match);
            }
        }
        return result;
    }
    template <class T>
    T* GetComponentInChildren() const;
    template <class T>
    T* AddComponent();
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
    // False when no component here handles contacts or triggers (see Component::HandlesCollisionEnter):
    // contact dispatch then skips the object without looking at its components.
    bool HandlesContacts() const { return _contactHandler != nullptr; }
    // The components here whose class handles contacts or triggers, in the order of the components:
    // contact dispatch calls these alone, without reading the others. Components are never taken off an
    // object, so the list only grows as they are attached; whether one is enabled is for the caller to
    // check at the time of each call.
    std::span<Component* const> contactHandlers() const {
        if (!_contactHandlers.empty()) {
            return _contactHandlers;
        }
        return _contactHandler != nullptr ? std::span<Component* const>(&_contactHandler, 1)
                                          : std::span<Component* const>();
    }
    // Asks the cache for the line holding the list above, ahead of a dispatch that will read it.
    void PrefetchContactHandlers() const { __builtin_prefetch(&_contactHandler); }
    // Attaches a component made elsewhere. In a running scene it is created (Awake) and, when the object
    // is active, enabled at once; while a scene loads, the scene runs those steps after loading.
    Component* AttachComponent(std::unique_ptr<Component> component);

    // The object's number in its scene: from 0 in creation order, never reused while the scene lives.
    // Subsystems keep their per-object records in tables indexed by it.
    std::uint32_t index() const { return _index; }

    // Called by the consumers of the scene's moved lists (see Scene::OpenMovedList): while an object has
    // a watcher for a list, each change of its world transform puts it on that list once.
    void AddTransformWatcher(int movedList);
    void RemoveTransformWatcher(int movedList);

  private:
    friend class Scene;

    static bool IsPositiveZero(const Vector3& v) {
        static_assert(sizeof(Vector3) == 3 * sizeof(std::uint32_t));
        std::uint32_t bits[3];
        std::memcpy(bits, &v, sizeof bits);
        return (bits[0] | bits[1] | bits[2]) == 0;
    }

    const glm::mat4& RefreshWorld() const;
    float TurnedYawDegrees() const;
    const glm::mat4& RefreshWorldInverse() const;
    void SetPositionFollowedInGeneral(const Vector3& worldPosition, int followedList);
    // `followed`: bits of the moved lists whose consumer the caller brings up to date itself.
    void MarkTransformDirty(std::uint8_t followed = 0);
    // Puts the object on each list it is watched for and not on yet, but those of `followed`. Left off a
    // followed list, the object breaks no ancestor's mark: a mark promises that the object is on every
    // list it is watched for, so while it is off one, no ancestor is marked.
    void QueueOnWatchedLists(std::uint8_t followed) {
        const auto due = static_cast<std::uint8_t>(_watchedLists & ~_queuedLists & ~followed);
        if (due != 0) {
            QueueMoved(due);
        }
    }
    void QueueMoved(std::uint8_t lists);
    // The local position that puts this object at `worldPosition`: the parent's inverse times the position,
    // on four lanes with glm's roundings.
    Vector3 LocalPositionFor(const Vector3& worldPosition) const {
        return _parent == nullptr ? worldPosition
                                  : Vector3(lanes::TimesPoint(_parent->worldToLocal(), worldPosition));
    }
    // Out of line, so that the common move (children marked already) inlines MarkTransformDirty.
    [[gnu::noinline]] void MarkChildrenDirty();
    // This object left the state _subtreeMarked promises of its ancestors.
    void UnmarkAncestors() const {
        for (GameObject* ancestor = _parent; ancestor != nullptr; ancestor = ancestor->_parent) {
            ancestor->_subtreeMarked = false;
        }
    }
    void RefreshActiveInHierarchy(bool parentActive, std::vector<GameObject*>& changed);
    // Adds a component just put in _components to contactHandlers when its class handles contacts.
    void NoteContactHandler(Component* component);

    // First line: the world matrix.
    mutable glm::mat4 _world{1.0f};
    // Second line: what moving an object reads and writes. `_children` is here for its begin and end.
    Vector3 _localPosition{0.0f};
    mutable bool _worldDirty = true;
    mutable bool _worldInverseDirty = true;
    // Every descendant's world transform is marked dirty and the descendant is on every moved list it is
    // watched for, so that marking this object need not visit them: a ball's view then costs nothing when
    // the ball moves while nobody reads the view's transform. Cleared on the ancestors whenever a
    // descendant leaves that state (its matrix refreshed, a moved list taken, a watcher added).
    mutable bool _subtreeMarked = false;
    bool _unturned = true;           // _localEuler is zero
    bool _unscaled = true;           // _localScale is one
    std::uint8_t _watchedLists = 0;  // bit l: moved list l has a watcher here
    std::uint8_t _queuedLists = 0;   // bit l: on moved list l now
    // This object and every ancestor are unturned and unscaled, so the world matrix's first three columns
    // are the identity's: valid while the world matrix is clean.
    mutable bool _translatedOnly = false;
    std::uint32_t _index = 0;
    GameObject* _parent = nullptr;
    Scene* _scene;
    std::vector<GameObject*> _children;
    // The rest.
    bool _template = false;
    Vector3 _localEuler{0.0f};
    Vector3 _localScale{1.0f};
    mutable glm::mat4 _worldInverse{1.0f};
    std::array<std::uint16_t, 8> _watchers{};  // per moved list
    std::string _name;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroyed = false;
    int _layer = 0;
    Component* _contactHandler = nullptr;      // the first contact handler; null when there is none
    std::vector<Component*> _contactHandlers;  // every one, when there are two or more
    std::vector<std::unique_ptr<Component>> _components;
    struct ComponentLookup {
        const std::type_info* type = nullptr;
        void* found = nullptr;  // the T* that GetComponent<T> answered, nullptr included
    };
    mutable std::array<ComponentLookup, 2> _lookups{};
    mutable std::uint8_t _nextLookup = 0;
};

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInChildren() const {
    if (T* own = GetComponent<T>()) {
        return own;
    }
    for (GameObject* child : _children) {
        if (T* found = child->GetComponentInChildren<T>()) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace volley

#include "platform/scene/component_factory.h"

namespace volley {

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = ComponentFactory<T>::Create();
    T* raw = component.get();
    AttachComponent(std::move(component));
    return raw;
}

}  // namespace volley
