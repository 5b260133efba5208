#pragma once
// A read-only, live view of a pool's own list of objects, typed by the common component base so that
// pools of different kinds fit one array of IPool. It refers to the list itself, not a copy: objects that
// the pool makes later show up in it. Valid as long as the pool lives.
#include <cstddef>
#include <iterator>
#include <vector>

#include "platform/scene/component.h"

namespace volley {

class ComponentListView {
  public:
    template <class T>
    explicit ComponentListView(const std::vector<T*>& list)
        : _list(&list),
          _size([](const void* l) { return static_cast<const std::vector<T*>*>(l)->size(); }),
          _at([](const void* l, std::size_t i) -> Component* {
              return (*static_cast<const std::vector<T*>*>(l))[i];
          }) {}

    std::size_t size() const { return _size(_list); }
    bool empty() const { return size() == 0; }
    Component* operator[](std::size_t index) const { return _at(_list, index); }

    class iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Component*;
        using difference_type = std::ptrdiff_t;
        using pointer = Component* const*;
        using reference = Component*;

        iterator() = default;
        iterator(const ComponentListView* view, std::size_t index) : _view(view), _index(index) {}
        Component* operator*() const { return (*_view)[_index]; }
        iterator& operator++() {
            ++_index;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++_index;
            return old;
        }
        bool operator==(const iterator& other) const { return _index == other._index; }

      private:
        const ComponentListView* _view = nullptr;
        std::size_t _index = 0;
    };

    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, size()); }

  private:
    const void* _list;
    std::size_t (*_size)(const void*);
    Component* (*_at)(const void*, std::size_t);
};

}  // namespace volley
