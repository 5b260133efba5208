#pragma once
// A list of members that each know their place in it (an index field, -1 when out), so that joining and
// leaving cost no search: leaving swaps the last member into the gap. The order is therefore the order of
// joining only until the first leave.
#include <cstddef>
#include <vector>

namespace volley {

template <class T, class IndexOf>
void AddMember(std::vector<T*>& list, T& member, IndexOf indexOf) {
    if (indexOf(member) >= 0) {
        return;
    }
    indexOf(member) = static_cast<int>(list.size());
    list.push_back(&member);
}

template <class T, class IndexOf>
void RemoveMember(std::vector<T*>& list, T& member, IndexOf indexOf) {
    const int index = indexOf(member);
    if (index < 0) {
        return;
    }
    T* last = list.back();
    list[static_cast<std::size_t>(index)] = last;
    indexOf(*last) = index;
    list.pop_back();
    indexOf(member) = -1;
}

}  // namespace volley
