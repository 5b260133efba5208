#pragma once
#include <cstdint>
#include <functional>

namespace volley {

// Names one collider of a PhysicsWorld. A handle carries the generation of its slot, so a handle kept
// after its collider was removed is refused (IsValid false, setters return false) even when the slot has
// been reused by a newer collider. The default value is the null handle, which no collider ever has.
struct ColliderHandle {
    std::uint32_t index1 = 0;      // slot index + 1; 0 means null
    std::uint32_t generation = 0;  // generation of the slot when the collider was added

    constexpr bool IsNull() const { return index1 == 0; }
    constexpr bool operator==(const ColliderHandle&) const = default;
};

}  // namespace volley

template <>
struct std::hash<volley::ColliderHandle> {
    std::size_t operator()(const volley::ColliderHandle& h) const noexcept {
        return std::hash<std::uint64_t>{}((static_cast<std::uint64_t>(h.generation) << 32) ^ h.index1);
    }
};
