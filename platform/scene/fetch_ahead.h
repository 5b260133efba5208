#pragma once
// A walk over a long list of components (the balls) is a walk through objects scattered over the heap:
// each component and then its object are fetched some items ahead, so that their cache misses overlap
// instead of adding up.
#include <cstddef>
#include <vector>

#include "platform/scene/component.h"

namespace volley {

// Calls visit(*at(i)) for i from 0 to count - 1 where at(i) is not null, with the component and object
// of the items some places ahead fetched meanwhile: for a walk over a list in an order of its own.
template <class At, class Visit>
void ForEachFetchingAheadBy(std::size_t count, At&& at, Visit&& visit) {
    constexpr std::size_t kComponentAhead = 8;
    constexpr std::size_t kObjectAhead = 4;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kComponentAhead < count) {
            if (const auto* ahead = at(i + kComponentAhead)) {
                __builtin_prefetch(reinterpret_cast<const char*>(ahead));
                __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64);
            }
        }
        if (i + kObjectAhead < count) {
            if (const auto* ahead = at(i + kObjectAhead)) {
                const char* object = reinterpret_cast<const char*>(ahead->gameObject());
                __builtin_prefetch(object);
                __builtin_prefetch(object + 64);
            }
        }
        if (auto* item = at(i)) {
            visit(*item);
        }
    }
}

// Calls visit(item) for every non-null item of the first items.size() (those appended during the walk
// wait for the next one). The list may grow or have items cleared while it is walked.
template <class T, class Visit>
void ForEachFetchingAhead(const std::vector<T*>& items, Visit&& visit) {
    ForEachFetchingAheadBy(
        items.size(), [&items](std::size_t i) { return items[i]; }, visit);
}

}  // namespace volley
