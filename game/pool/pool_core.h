#pragma once
// What PoolBase<T> and PoolMono<T> share: a pool of reusable scene objects cloned from a template.
//
// Clones are made up front, inactive, as children of the container, and kept for the pool's lifetime;
// none is ever destroyed or removed. An object is free exactly when its scene object is not active in
// the hierarchy (an active object under an inactive container is free too); it becomes free by being
// deactivated, usually by itself. There is no give-back operation. The pool resets nothing on hand-out:
// an object comes back with whatever state it kept. Main thread only.
#include <concepts>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/assert.h"
#include "platform/core/math.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace volley::detail {

template <std::derived_from<Component> T>
class PoolCore {
  public:
    PoolCore(const PoolCore&) = delete;
    PoolCore& operator=(const PoolCore&) = delete;

    // When true, Spawn makes a new object if none is free. The constructors set it to true.
    bool AutoExpand = true;

    T* Template() const { return _template; }
    GameObject* Container() const { return _container; }

    // A free object moved to the world position `position` and given the active state `activate`; when
    // none is free, a new one if AutoExpand is set, else nullptr.
    T* Spawn(const Vector3& position, bool activate) {
        T* obj = nullptr;
        if (!TryGetObject(obj)) {
            if (!AutoExpand) {
                return nullptr;
            }
            obj = CreateObject(false);
        }
        obj->gameObject()->SetPosition(position);
        obj->gameObject()->SetActive(activate);
        return obj;
    }

    // As Spawn(position, activate) without moving the object.
    T* Spawn(bool activate) {
        T* obj = nullptr;
        if (!TryGetObject(obj)) {
            if (!AutoExpand) {
                return nullptr;
            }
            obj = CreateObject(false);
        }
        obj->gameObject()->SetActive(activate);
        return obj;
    }

    // Deactivates every object, in the order of making; inactive ones stay so.
    void DespawnAll() {
        for (T* obj : _pool) {
            obj->gameObject()->SetActive(false);
        }
    }

  protected:
    PoolCore(T* templateComponent, int count, GameObject* container)
        : _template(templateComponent), _container(container) {
        VOLLEY_ASSERT(_template != nullptr, "a pool needs a template object");
        CreatePool(count);
    }
    ~PoolCore() = default;

    void CreatePool(int count) {
        VOLLEY_ASSERT(count >= 0, "a pool cannot be made with " + std::to_string(count) + " objects");
        _pool = std::vector<T*>();
        _pool.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            CreateObject(false);
        }
    }

    // Clones the template under the container; the clone's components are created as part of the clone.
    T* CreateObject(bool activate) {
        const GameObject& source = *_template->gameObject();
        GameObject* clone = source.scene()->Clone(source, _container, false);
        clone->SetActive(activate);
        T* obj = CloneCounterpart(source, *clone);
        _pool.push_back(obj);
        return obj;
    }

    // The first object, in the order of making, whose scene object is not active in the hierarchy.
    bool TryGetObject(T*& obj) const {
        for (T* candidate : _pool) {
            if (!candidate->gameObject()->activeInHierarchy()) {
                obj = candidate;
                return true;
            }
        }
        obj = nullptr;
        return false;
    }

    std::vector<T*> _pool;

  private:
    // The clone's component in the template component's place, also when the object carries several
    // components of type T.
    T* CloneCounterpart(const GameObject& source, const GameObject& clone) const {
        const auto& original = source.components();
        for (std::size_t i = 0; i < original.size(); ++i) {
            if (original[i].get() == _template) {
                T* copy = dynamic_cast<T*>(clone.components()[i].get());
                VOLLEY_ASSERT(copy != nullptr, "the clone of " + source.Path() + " lost its component");
                return copy;
            }
        }
        VOLLEY_ASSERT(false, "the pool's template component is not on its object " + source.Path());
        return nullptr;
    }

    T* _template;
    GameObject* _container;
};

}  // namespace volley::detail
