#pragma once
// A walk over a long list of components (the balls) is a walk through objects scattered over the heap:
// each component and then its object are fetched some items ahead, so that their cache misses overlap
// instead of adding up.
#include <cstddef>
#include <vector>

#include "platform/scene/component.h"

namespace volley {

// Calls visit(item) for every non-null item of the first items.size() (those appended during the walk
// wait for the next one). The list may grow or have items cleared while it is walked.
template <class T, class Visit>
void ForEachFetchingAhead(const std::vector<T*>& items, Visit&& visit) {
    constexpr std::size_t kComponentAhead = 8;
    constexpr std::size_t kObjectAhead = 4;
    const std::size_t count = items.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kComponentAhead < count && items[i + kComponentAhead] != nullptr) {
            const char* ahead = reinterpret_cast<const char*>(items[i + kComponentAhead]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        if (i + kObjectAhead < count && items[i + kObjectAhead] != nullptr) {
            const char* object = reinterpret_cast<const char*>(items[i + kObjectAhead]->gameObject());
            __builtin_prefetch(object);
            __builtin_prefetch(object + 64);
        }
        if (T* item = items[i]) {
            visit(*item);
        }
    }
}

}  // namespace volley
