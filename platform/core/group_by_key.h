#pragma once
// Puts items in groups by a small whole-number key, keeping their order within each group (a counting
// sort): for passes over many independent items whose work branches alike within a group, so that the
// branches go the same way from one item to the next.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace volley {

// `grouped` gets `items` ordered by `keys` (keys[i] is item i's, below keyCount); `starts` is scratch
// space kept by the caller between calls.
template <class T>
void GroupByKey(const std::vector<T>& items, const std::vector<std::uint32_t>& keys, std::size_t keyCount,
                std::vector<std::size_t>& starts, std::vector<T>& grouped) {
    starts.assign(keyCount + 1, 0);
    for (const std::uint32_t key : keys) {
        ++starts[key + 1u];
    }
    for (std::size_t k = 1; k < starts.size(); ++k) {
        starts[k] += starts[k - 1];
    }
    grouped.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        grouped[starts[keys[i]]++] = items[i];
    }
}

}  // namespace volley
