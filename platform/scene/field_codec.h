#pragma once
// How a field value is read from the scene description, written to a debug dump and remapped in a
// clone. Specialise FieldCodec<V> for a new field type (assets, widgets) in the header of that type.
//
// References are text: "/A/B" is a scene object by absolute path, "template:Cube" (optionally followed
// by "/Child") a template object, anything else a path relative to the owning object ("View/Label",
// "" for the object itself, ".." for its parent). A reference to a component names the object that
// carries it; the first component of the field's type (interfaces included) is taken.
#include <array>
#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/layer_mask.h"
#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace volley {

class GameObject;

using Json = nlohmann::json;

// A field's value has the wrong type or names nothing; the loader adds file, location, object and field.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Resolves reference text while a scene loads.
class ReferenceResolver {
  public:
    virtual ~ReferenceResolver() = default;
    // Returns nullptr when the path names nothing.
    virtual GameObject* ResolveObject(const std::string& path) = 0;
};

// Old-to-new pointers of a clone: objects and components of the copied tree.
struct CloneMap {
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
};

std::string ObjectPathOf(const GameObject* object);
GameObject* OwnerOf(Component* component);

// A number that a float holds (1e39 or 1e300 would become infinity); throws FieldError otherwise.
float ReadFloat(const Json& json);
// The value's JSON text for a message, cut short when it is long.
std::string JsonExcerpt(const Json& json);

template <class V, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<int> {
    static void Read(int& value, const Json& json, ReferenceResolver&) {
        if (!json.is_number_integer()) {
            throw FieldError("expected an integer, found " + JsonExcerpt(json));
        }
        // get<int>() would wrap a larger number silently.
        if (json.is_number_unsigned()
                ? json.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX)
                : json.get<std::int64_t>() < INT_MIN || json.get<std::int64_t>() > INT_MAX) {
            throw FieldError("integer out of range: " + JsonExcerpt(json));
        }
        value = json.get<int>();
    }
    static Json Write(const int& value) { return value; }
};

template <>
struct FieldCodec<float> {
    static void Read(float& value, const Json& json, ReferenceResolver&) { value = ReadFloat(json); }
    static Json Write(const float& value) { return value; }
};

template <>
struct FieldCodec<bool> {
    static void Read(bool& value, const Json& json, ReferenceResolver&) {
        if (!json.is_boolean()) {
            throw FieldError("expected true or false, found " + JsonExcerpt(json));
        }
        value = json.get<bool>();
    }
    static Json Write(const bool& value) { return value; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(std::string& value, const Json& json, ReferenceResolver&) {
        if (!json.is_string()) {
            throw FieldError("expected a string, found " + JsonExcerpt(json));
        }
        value = json.get<std::string>();
    }
    static Json Write(const std::string& value) { return value; }
};

// Vectors: [x, y, z] or {"x": .., "y": .., "z": ..}.
Vector3 ReadVector3(const Json& json);
Vector2 ReadVector2(const Json& json);

template <>
struct FieldCodec<Vector3> {
    static void Read(Vector3& value, const Json& json, ReferenceResolver&) { value = ReadVector3(json); }
    static Json Write(const Vector3& value) { return Json::array({value.x, value.y, value.z}); }
};

template <>
struct FieldCodec<Vector2> {
    static void Read(Vector2& value, const Json& json, ReferenceResolver&) { value = ReadVector2(json); }
    static Json Write(const Vector2& value) { return Json::array({value.x, value.y}); }
};

// A layer mask: its bits as an integer, or a list of layer numbers.
template <>
struct FieldCodec<LayerMask> {
    static void Read(LayerMask& value, const Json& json, ReferenceResolver&);
    static Json Write(const LayerMask& value) { return value.value; }
};

// Enumerations are written as their integer value.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(E& value, const Json& json, ReferenceResolver& resolver) {
        if (!json.is_number_integer()) {
            throw FieldError("expected an integer enumeration value, found " + JsonExcerpt(json));
        }
        int number = 0;
        FieldCodec<int>::Read(number, json, resolver);
        value = static_cast<E>(number);
    }
    static Json Write(const E& value) { return static_cast<int>(value); }
};

GameObject* ReadObjectReference(const Json& json, ReferenceResolver& resolver);

template <>
struct FieldCodec<GameObject*> {
    static void Read(GameObject*& value, const Json& json, ReferenceResolver& resolver) {
        value = ReadObjectReference(json, resolver);
    }
    static Json Write(GameObject* const& value) { return value ? Json(ObjectPathOf(value)) : Json(nullptr); }
    static void Remap(GameObject*& value, const CloneMap& map) {
        if (auto it = map.objects.find(value); it != map.objects.end()) {
            value = it->second;
        }
    }
};

[[noreturn]] void ThrowMissingComponent(const GameObject* object, const std::type_info& type);

// References to components (or interfaces they implement).
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_polymorphic_v<T> && !std::is_same_v<T, GameObject>>> {
    static void Read(T*& value, const Json& json, ReferenceResolver& resolver);
    static Json Write(T* const& value) {
        if (value == nullptr) {
            return nullptr;
        }
        auto* component = dynamic_cast<Component*>(value);
        return component ? Json(ObjectPathOf(OwnerOf(component))) : Json(nullptr);
    }
    static void Remap(T*& value, const CloneMap& map) {
        auto* component = dynamic_cast<Component*>(value);
        if (auto it = map.components.find(component); component != nullptr && it != map.components.end()) {
            value = dynamic_cast<T*>(it->second);
        }
    }
};

template <class V>
concept RemappableField = requires(V& value, const CloneMap& map) {
    FieldCodec<V>::Remap(value, map);
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static void Read(std::vector<V>& value, const Json& json, ReferenceResolver& resolver) {
        if (!json.is_array()) {
            throw FieldError("expected a list, found " + JsonExcerpt(json));
        }
        std::vector<V> items(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            try {
                FieldCodec<V>::Read(items[i], json[i], resolver);
            } catch (const FieldError& error) {
                throw FieldError("item " + std::to_string(i) + ": " + error.what());
            }
        }
        value = std::move(items);
    }
    static Json Write(const std::vector<V>& value) {
        Json array = Json::array();
        for (const V& item : value) {
            array.push_back(FieldCodec<V>::Write(item));
        }
        return array;
    }
    static void Remap(std::vector<V>& value, const CloneMap& map) requires RemappableField<V> {
        for (V& item : value) {
            FieldCodec<V>::Remap(item, map);
        }
    }
};

template <class V, std::size_t N>
struct FieldCodec<std::array<V, N>> {
    static void Read(std::array<V, N>& value, const Json& json, ReferenceResolver& resolver) {
        if (!json.is_array() || json.size() != N) {
            throw FieldError("expected a list of " + std::to_string(N) + " items, found " +
                             JsonExcerpt(json));
        }
        for (std::size_t i = 0; i < N; ++i) {
            FieldCodec<V>::Read(value[i], json[i], resolver);
        }
    }
    static Json Write(const std::array<V, N>& value) {
        Json array = Json::array();
        for (const V& item : value) {
            array.push_back(FieldCodec<V>::Write(item));
        }
        return array;
    }
    static void Remap(std::array<V, N>& value, const CloneMap& map) requires RemappableField<V> {
        for (V& item : value) {
            FieldCodec<V>::Remap(item, map);
        }
    }
};

}  // namespace volley

#include "platform/scene/game_object.h"

namespace volley {

template <class T>
void FieldCodec<T*, std::enable_if_t<std::is_polymorphic_v<T> && !std::is_same_v<T, GameObject>>>::Read(
    T*& value, const Json& json, ReferenceResolver& resolver) {
    GameObject* object = ReadObjectReference(json, resolver);
    if (object == nullptr) {
        value = nullptr;
        return;
    }
    value = object->GetComponent<T>();
    if (value == nullptr) {
        ThrowMissingComponent(object, typeid(T));
    }
}

}  // namespace volley
