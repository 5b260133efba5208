#pragma once
// The latest entries of a record, at most `Capacity` of them, oldest first: adding to a full record
// drops the oldest. The storage grows to the capacity once and is then reused, so a record written
// every frame allocates nothing after that (a deque would take and free a block every few entries).
#include <cstddef>
#include <iterator>
#include <vector>

namespace volley {

template <class T, std::size_t Capacity>
class HistoryRing {
    static_assert(Capacity > 0);

  public:
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const_iterator(const HistoryRing* ring, std::size_t index) : _ring(ring), _index(index) {}
        const T& operator*() const { return (*_ring)[_index]; }
        const T* operator->() const { return &(*_ring)[_index]; }
        const_iterator& operator++() {
            ++_index;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++_index;
            return before;
        }
        bool operator==(const const_iterator& other) const { return _index == other._index; }

      private:
        const HistoryRing* _ring = nullptr;
        std::size_t _index = 0;
    };

    void push_back(const T& value) {
        if (_items.size() < Capacity) {
            _items.push_back(value);
            return;
        }
        _items[_oldest] = value;
        _oldest = (_oldest + 1) % Capacity;
    }
    void clear() {
        _items.clear();
        _oldest = 0;
    }

    std::size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    // i = 0 is the oldest entry.
    const T& operator[](std::size_t i) const { return _items[(_oldest + i) % _items.size()]; }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[_items.size() - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, _items.size()); }

  private:
    std::vector<T> _items;
    std::size_t _oldest = 0;  // where the oldest entry is once the record is full
};

}  // namespace volley
