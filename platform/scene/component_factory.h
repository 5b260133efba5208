#pragma once
// Creates components of a static type, noting which per-frame and contact callbacks the type overrides so
// that the scene and the physics call only those. Overrides of Update, FixedUpdate, LateUpdate,
// OnCollisionEnter and OnTriggerEnter must be public for this.
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "platform/scene/component.h"

namespace volley {

const ComponentType* LookupComponentType(const std::type_info& type);

template <class T>
constexpr std::uint8_t CallbackMaskOf() {
    using Plain = void (Component::*)();
    std::uint8_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), Plain>) {
        mask |= 1;
    }
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Plain>) {
        mask |= 2;
    }
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Plain>) {
        mask |= 4;
    }
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>) {
        mask |= 8;
    }
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider*)>) {
        mask |= 16;
    }
    return mask | 32;
}

template <class T>
struct ComponentFactory {
    static std::unique_ptr<T> Create() {
        auto component = std::make_unique<T>();
        Stamp(*component);
        return component;
    }
    static std::unique_ptr<Component> Copy(const Component& source) {
        if constexpr (std::is_copy_constructible_v<T>) {
            auto copy = std::make_unique<T>(static_cast<const T&>(source));
            Stamp(*copy);
            return copy;
        } else {
            return nullptr;
        }
    }
    static void Stamp(Component& component) {
        component._callbacks = CallbackMaskOf<T>();
        component._type = LookupComponentType(typeid(T));
    }
};

}  // namespace volley
