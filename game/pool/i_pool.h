#pragma once
// The interface of PoolBase<T>, so that one array can hold pools of different item kinds.
#include <vector>

#include "game/pool/component_list_view.h"

namespace volley {

class IPool {
  public:
    virtual ~IPool() = default;

    // The pool's own list: every object, free or not, in the order of making.
    virtual ComponentListView Pool() const = 0;
    // A new list of the objects whose scene objects are active in the hierarchy, in the order of making.
    virtual std::vector<Component*> SpawnedList() const = 0;
    // Deactivates every object, in the order of making.
    virtual void DespawnAll() = 0;

  protected:
    IPool() = default;
    IPool(const IPool&) = default;
    IPool& operator=(const IPool&) = default;
};

}  // namespace volley
