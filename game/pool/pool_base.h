#pragma once
// A pool of any component type, with the IPool operations: the line generator keeps one per item kind
// and the effects director one per effect kind. See pool_core.h for the pool's contract.
#include <vector>

#include "game/pool/i_pool.h"
#include "game/pool/pool_core.h"

namespace volley {

template <std::derived_from<Component> T>
class PoolBase : public IPool, public detail::PoolCore<T> {
  public:
    PoolBase(T* templateComponent, int count) : PoolBase(templateComponent, count, nullptr) {}
    PoolBase(T* templateComponent, int count, GameObject* container)
        : detail::PoolCore<T>(templateComponent, count, container) {}

    ComponentListView Pool() const override { return ComponentListView(this->_pool); }

    std::vector<Component*> SpawnedList() const override {
        std::vector<Component*> spawned;
        for (T* obj : this->_pool) {
            if (obj->gameObject()->activeInHierarchy()) {
                spawned.push_back(obj);
            }
        }
        return spawned;
    }

    void DespawnAll() override { detail::PoolCore<T>::DespawnAll(); }
};

}  // namespace volley
