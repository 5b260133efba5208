#pragma once
// A pool of the game's own behaviour components, without the IPool operations (no Pool, no
// SpawnedList; DespawnAll is a plain method): the ball launcher keeps its balls in one. See pool_core.h
// for the pool's contract.
#include "game/pool/pool_core.h"

namespace volley {

template <std::derived_from<Component> T>
class PoolMono : public detail::PoolCore<T> {
  public:
    PoolMono(T* templateComponent, int count) : PoolMono(templateComponent, count, nullptr) {}
    PoolMono(T* templateComponent, int count, GameObject* container)
        : detail::PoolCore<T>(templateComponent, count, container) {}
};

}  // namespace volley
