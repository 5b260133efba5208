/*
 * Holds the table of component types and converts scene JSON to field values: numbers, vectors,
 * layer masks, object references and event bindings. Types go into one process-wide registry and
 * are found by name or by C++ type, so a type must be added before a binding that names it is
 * read. Unsuitable input is reported by throwing FieldError. A binding is resolved once, on
 * reading, to a component and a method; invoking it later only picks the overload that suits the
 * argument.
 */
#include "platform/scene/component_registry.h"

#include <cxxabi.h>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/scene/game_object.h"

namespace volley {

const FieldInfo* ComponentType::FindField(const std::string& fieldName) const {
    for (const FieldInfo& field : fields) {
        if (field.name == fieldName) {
            return &field;
        }
    }
    return nullptr;
}

// The result points into this type's own method list, and bindings keep it, so the list must stay
// in place for as long as a binding uses it.
const MethodInfo* ComponentType::FindMethod(const std::string& methodName) const {
    for (const MethodInfo& method : methods) {
        if (method.name == methodName) {
            return &method;
        }
    }
    return nullptr;
}

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

const ComponentType& ComponentRegistry::Add(std::unique_ptr<ComponentType> type) {
    // The reference is taken before the pointer is moved into the list; it stays valid because the
    // object itself does not move. A second type with the same name or id takes over that lookup,
    // while the earlier one stays owned by the list and keeps its address.
    const ComponentType& ref = *type;
    _byName[ref.name] = &ref;
    _byId[ref.id] = &ref;
    _types.push_back(std::move(type));
    return ref;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(const std::type_info& type) const {
    auto it = _byId.find(std::type_index(type));
    return it == _byId.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& type : _types) {
        names.push_back(type->name);
    }
    // Sorted so that the result does not depend on the order of registration.
    std::sort(names.begin(), names.end());
    return names;
}

const ComponentType* LookupComponentType(const std::type_info& type) {
    return ComponentRegistry::Instance().Find(type);
}

std::string ObjectPathOf(const GameObject* object) {
    return object ? object->Path() : std::string();
}
GameObject* OwnerOf(Component* component) {
    return component ? component->gameObject() : nullptr;
}

float ReadFloat(const Json& json) {
    if (!json.is_number()) {
        throw FieldError("expected a number, found " + JsonExcerpt(json));
    }
    const double value = json.get<double>();
    // The range is tested on the double, before narrowing: 1e39 is finite as a double but above
    // the largest float, about 3.4e38, and is refused here instead of being converted out of
    // range.
    if (!std::isfinite(value) || std::abs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
        throw FieldError("number out of range: " + JsonExcerpt(json));
    }
    return static_cast<float>(value);
}

std::string JsonExcerpt(const Json& json) {
    constexpr std::size_t Longest = 80;
    std::string text = json.dump();
    // Keeps error messages short when the offending value is a large object or array: a dump of
    // 200 bytes becomes its first 80 and three dots.
    if (text.size() > Longest) {
        text.resize(Longest);
        text += "...";
    }
    return text;
}

Vector3 ReadVector3(const Json& json) {
    // Both forms need exactly three numeric parts, so [1, 2] and an object with a fourth key are
    // refused, not filled in or cut. ReadFloat then applies its own range check to each part.
    if (json.is_array() && json.size() == 3 && json[0].is_number() && json[1].is_number() &&
        json[2].is_number()) {
        return Vector3(ReadFloat(json[0]), ReadFloat(json[1]), ReadFloat(json[2]));
    }
    if (json.is_object() && json.size() == 3 && json.contains("x") && json.contains("y") &&
        json.contains("z") && json["x"].is_number() && json["y"].is_number() && json["z"].is_number()) {
        return Vector3(ReadFloat(json["x"]), ReadFloat(json["y"]), ReadFloat(json["z"]));
    }
    throw FieldError("expected a vector [x, y, z], found " + JsonExcerpt(json));
}

Vector2 ReadVector2(const Json& json) {
    if (json.is_array() && json.size() == 2 && json[0].is_number() && json[1].is_number()) {
        return Vector2(ReadFloat(json[0]), ReadFloat(json[1]));
    }
    if (json.is_object() && json.size() == 2 && json.contains("x") && json.contains("y") &&
        json["x"].is_number() && json["y"].is_number()) {
        return Vector2(ReadFloat(json["x"]), ReadFloat(json["y"]));
    }
    throw FieldError("expected a vector [x, y], found " + JsonExcerpt(json));
}

void FieldCodec<LayerMask>::Read(LayerMask& value, const Json& json, ReferenceResolver&) {
    // A mask may be given as its bits or as a list of layers. The second half of the test admits
    // integers that the JSON library holds as signed, provided they are not negative.
    if (json.is_number_unsigned() || (json.is_number_integer() && json.get<long long>() >= 0)) {
        const long long bits = json.get<long long>();
        if (bits > 0xFFFFFFFFll) {
            throw FieldError("layer mask out of range: " + JsonExcerpt(json));
        }
        value = LayerMask(static_cast<std::uint32_t>(bits));
        return;
    }
    if (json.is_array()) {
        std::uint32_t bits = 0;
        for (const Json& layer : json) {
            if (!layer.is_number_integer() || layer.get<int>() < 0 || layer.get<int>() > 31) {
                throw FieldError("expected layer numbers 0-31, found " + JsonExcerpt(json));
            }
            // Layers 0 and 2 give 1 | 4 = 5; a repeated layer changes nothing, and an empty list
            // gives a mask of 0. The one is unsigned so that shifting it by 31 stays within the
            // type.
            bits |= 1u << layer.get<int>();
        }
        value = LayerMask(bits);
        return;
    }
    throw FieldError("expected a layer mask (bits or a list of layers), found " + JsonExcerpt(json));
}

GameObject* ReadObjectReference(const Json& json, ReferenceResolver& resolver) {
    // Null is a valid way to say "no object" and gives nullptr, whereas a path that finds nothing
    // is an error. Callers that need an object must test for null themselves, as ReadBinding does.
    if (json.is_null()) {
        return nullptr;
    }
    if (!json.is_string()) {
        throw FieldError("expected a reference (an object path), found " + JsonExcerpt(json));
    }
    const std::string path = json.get<std::string>();
    GameObject* object = resolver.ResolveObject(path);
    if (object == nullptr) {
        throw FieldError("the reference \"" + path + "\" resolves to nothing");
    }
    return object;
}

// The object must not be null, since its path goes into the message. A type that was registered is
// named as in scene descriptions; for others the C++ name is used.
void ThrowMissingComponent(const GameObject* object, const std::type_info& type) {
    std::string name;
    if (const ComponentType* registered = LookupComponentType(type)) {
        name = registered->name;
    } else {
        int status = 0;
        char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
        // The name is copied before the buffer is released. __cxa_demangle allocates its result
        // with malloc, so the caller has to free it; freeing the null it returns on failure is
        // harmless.
        name = status == 0 && demangled ? demangled : type.name();
        std::free(demangled);
    }
    throw FieldError("the object " + object->Path() + " has no component " + name);
}

void MethodBinding::Invoke() const {
    // A binding that was not set is simply skipped, so events can invoke it without checking
    // first.
    if (target == nullptr || method == nullptr) {
        return;
    }
    // A fixed argument goes to the overload of its own type. With no fixed argument, or no
    // overload for it, the call falls through to the form without parameters.
    if (const float* fixed = std::get_if<float>(&argument); fixed != nullptr && method->invokeFloat) {
        method->invokeFloat(*target, *fixed);
    } else if (const bool* flag = std::get_if<bool>(&argument); flag != nullptr && method->invokeBool) {
        method->invokeBool(*target, *flag);
    } else if (method->invoke) {
        method->invoke(*target);
    }
}

void FloatMethodBinding::Invoke(float value) const {
    if (target == nullptr || method == nullptr) {
        return;
    }
    // The event's value is passed on only when the description fixed none. If an event sends 0.7
    // to a binding whose argument is 1, the method receives 1. A method without a float form is
    // called by the base version, without the value.
    if (std::holds_alternative<std::monostate>(argument) && method->invokeFloat) {
        method->invokeFloat(*target, value);
    } else {
        MethodBinding::Invoke();
    }
}

void BoolMethodBinding::Invoke(bool value) const {
    if (target == nullptr || method == nullptr) {
        return;
    }
    // The same rule as for floats: a fixed argument wins over the flag the event passes.
    if (std::holds_alternative<std::monostate>(argument) && method->invokeBool) {
        method->invokeBool(*target, value);
    } else {
        MethodBinding::Invoke();
    }
}

namespace {

// What the event that calls a binding passes along.
enum class EventArgument { None, Float, Bool };

// Resolves the target object, then the component on it, then the method, and last checks that the
// method can be called with what it will be given. The passed kind stands for the event's own
// argument, so that mismatches are reported when the description is read and not when the event
// fires.
void ReadBinding(MethodBinding& value, const Json& json, ReferenceResolver& resolver, EventArgument passed) {
    if (!json.is_object() || !json.contains("target") || !json.contains("component") ||
        !json.contains("method") || !json["component"].is_string() || !json["method"].is_string()) {
        throw FieldError(R"(expected a binding {"target": path, "component": type, "method": name}, found )" +
                         JsonExcerpt(json));
    }
    GameObject* object = ReadObjectReference(json["target"], resolver);
    // A null reference is accepted by ReadObjectReference but is useless here, so it is refused
    // separately.
    if (object == nullptr) {
        throw FieldError("a binding needs a target");
    }
    const std::string typeName = json["component"].get<std::string>();
    const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
    if (type == nullptr) {
        throw FieldError("unknown component type \"" + typeName + "\" in a binding");
    }
    Component* target = nullptr;
    for (const auto& component : object->components()) {
        // The first matching component in the object's order is taken; when several match, the
        // later ones cannot be reached by a binding.
        if (type->isInstance(*component)) {
            target = component.get();
            break;
        }
    }
    if (target == nullptr) {
        throw FieldError("the object " + object->Path() + " has no component " + typeName);
    }
    const std::string methodName = json["method"].get<std::string>();
    // The type recorded on the found component is searched first, and the type named in the
    // description is the fallback. The fallback also serves a component that has no recorded type.
    const MethodInfo* method = target->type() ? target->type()->FindMethod(methodName) : nullptr;
    if (method == nullptr) {
        method = type->FindMethod(methodName);
    }
    if (method == nullptr) {
        throw FieldError("the component " + typeName + " has no method \"" + methodName + "\"");
    }
    std::variant<std::monostate, float, bool> argument;
    if (json.contains("argument")) {
        const Json& fixed = json["argument"];
        // JSON booleans and numbers are kept apart: true is refused for a method that only takes a
        // float, and 1 for one that only takes a bool.
        if (fixed.is_boolean() && method->invokeBool) {
            argument = fixed.get<bool>();
        } else if (fixed.is_number() && method->invokeFloat) {
            argument = ReadFloat(fixed);
        } else {
            throw FieldError("the method \"" + methodName + "\" of " + typeName + " takes no argument like " +
                             fixed.dump());
        }
    } else {
        // A method without parameters suits every event. One that only takes a float passes only
        // if the event sends a float; bound to a bool event it would match no branch of Invoke and
        // do nothing, so it is refused here.
        const bool fits = method->invoke || (passed == EventArgument::Float && method->invokeFloat) ||
                          (passed == EventArgument::Bool && method->invokeBool);
        if (!fits) {
            throw FieldError("the method \"" + methodName + "\" of " + typeName +
                             " needs an argument that this event does not pass; give \"argument\"");
        }
    }
    // The binding is changed only after every check has passed, so a failed read leaves its
    // previous target, method and argument together.
    value.target = target;
    value.method = method;
    value.argument = argument;
}

}  // namespace

void FieldCodec<MethodBinding>::Read(MethodBinding& value, const Json& json, ReferenceResolver& resolver) {
    // A plain event passes nothing, so a method that needs a value must get it from "argument".
    ReadBinding(value, json, resolver, EventArgument::None);
}

void FieldCodec<FloatMethodBinding>::Read(FloatMethodBinding& value, const Json& json,
                                          ReferenceResolver& resolver) {
    ReadBinding(value, json, resolver, EventArgument::Float);
}

void FieldCodec<BoolMethodBinding>::Read(BoolMethodBinding& value, const Json& json,
                                         ReferenceResolver& resolver) {
    ReadBinding(value, json, resolver, EventArgument::Bool);
}

Json FieldCodec<MethodBinding>::Write(const MethodBinding& value) {
    if (value.target == nullptr || value.method == nullptr) {
        return nullptr;
    }
    Json json{{"target", value.target->gameObject()->Path()},
              {"component", value.target->type() ? value.target->type()->name : std::string("?")},
              {"method", value.method->name}};
    // Only a fixed argument is written; its absence is what tells a reader that the event's own
    // value is to be used.
    if (const float* fixed = std::get_if<float>(&value.argument)) {
        json["argument"] = *fixed;
    } else if (const bool* flag = std::get_if<bool>(&value.argument)) {
        json["argument"] = *flag;
    }
    return json;
}

void FieldCodec<MethodBinding>::Remap(MethodBinding& value, const CloneMap& map) {
    // A target that was cloned is replaced by its copy, so the clone's events act on the clone. A
    // target outside the cloned objects is not in the map and stays shared with the original. The
    // method needs no change, as it belongs to the type.
    if (auto it = map.components.find(value.target); it != map.components.end()) {
        value.target = it->second;
    }
}

}  // namespace volley
