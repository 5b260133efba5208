#pragma once
// Small numbers for types, one sequence per family (scene services, engine parts): a lookup by type is
// then an index into a vector, not a hash of the type's name. The numbers say nothing but "which type";
// they are handed out once per type and process, and never change.
#include <atomic>
#include <cstddef>

namespace volley {

template <class Family>
class TypeSlots {
  public:
    template <class T>
    static std::size_t Of() {
        static const std::size_t slot = _next.fetch_add(1, std::memory_order_relaxed);
        return slot;
    }

  private:
    static inline std::atomic<std::size_t> _next{0};
};

}  // namespace volley
