#pragma once
// The component registry: every component type registers its name, its designer-set fields and the
// methods that scene bindings (buttons, toggles) may call, once. The same list serves the scene loader,
// clones (references into the cloned tree are remapped) and the debug dump.
//
// A component type T declares, as a public or friend-accessible static member:
//     template <class Self> static void Reflect(TypeBuilder<Self>& type) {
//         Base::Reflect(type);                       // fields of the base class first
//         type.Field("_poolSize", &T::_poolSize);
//         type.Method("OnStartNewGame", &T::OnStartNewGame);
//     }
// and is registered with ComponentRegistry::Instance().Register<T>("Name").
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/scene/component_factory.h"
#include "platform/scene/field_codec.h"

namespace volley {

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const Json&, ReferenceResolver&)> read;
    std::function<Json(const Component&)> write;
    std::function<void(Component&, const CloneMap&)> remap;  // empty for plain values
};

// A method that scene bindings may call. One name may take no argument, a float or a bool; a type
// that registers one name with several of these signatures gets one entry with several invokers.
struct MethodInfo {
    std::string name;
    std::function<void(Component&)> invoke;              // void ()
    std::function<void(Component&, float)> invokeFloat;  // void (float)
    std::function<void(Component&, bool)> invokeBool;    // void (bool)
};

struct ComponentType {
    std::string name;
    std::type_index id = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> copy;
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(const std::string& fieldName) const;
    const MethodInfo* FindMethod(const std::string& methodName) const;
};

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(ComponentType& type) : _type(type) {}

    template <class Owner, class V>
    TypeBuilder& Field(const std::string& name, V Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        FieldInfo info;
        info.name = name;
        info.read = [member](Component& component, const Json& json, ReferenceResolver& resolver) {
            FieldCodec<V>::Read(static_cast<T&>(component).*member, json, resolver);
        };
        info.write = [member](const Component& component) {
            return FieldCodec<V>::Write(static_cast<const T&>(component).*member);
        };
        if constexpr (RemappableField<V>) {
            info.remap = [member](Component& component, const CloneMap& map) {
                FieldCodec<V>::Remap(static_cast<T&>(component).*member, map);
            };
        }
        _type.fields.push_back(std::move(info));
        return *this;
    }

    template <class Owner>
    TypeBuilder& Method(const std::string& name, void (Owner::*method)()) {
        static_assert(std::is_base_of_v<Owner, T>);
        Slot(name).invoke = [method](Component& component) { (static_cast<T&>(component).*method)(); };
        return *this;
    }
    template <class Owner>
    TypeBuilder& Method(const std::string& name, void (Owner::*method)(float)) {
        static_assert(std::is_base_of_v<Owner, T>);
        Slot(name).invokeFloat = [method](Component& component, float value) {
            (static_cast<T&>(component).*method)(value);
        };
        return *this;
    }
    template <class Owner>
    TypeBuilder& Method(const std::string& name, void (Owner::*method)(bool)) {
        static_assert(std::is_base_of_v<Owner, T>);
        Slot(name).invokeBool = [method](Component& component, bool value) {
            (static_cast<T&>(component).*method)(value);
        };
        return *this;
    }

  private:
    MethodInfo& Slot(const std::string& name) {
        for (MethodInfo& method : _type.methods) {
            if (method.name == name) {
                return method;
            }
        }
        _type.methods.push_back(MethodInfo{name});
        return _type.methods.back();
    }

    ComponentType& _type;
};

class ComponentRegistry {
  public:
    static ComponentRegistry& Instance();

    template <class T>
    const ComponentType& Register(const std::string& name) {
        if (const ComponentType* existing = Find(name)) {
            return *existing;
        }
        auto type = std::make_unique<ComponentType>();
        type->name = name;
        type->id = typeid(T);
        type->create = [] { return std::unique_ptr<Component>(ComponentFactory<T>::Create().release()); };
        type->copy = [](const Component& source) { return ComponentFactory<T>::Copy(source); };
        type->isInstance = [](const Component& component) {
            return dynamic_cast<const T*>(&component) != nullptr;
        };
        if constexpr (requires(TypeBuilder<T> & builder) { T::template Reflect<T>(builder); }) {
            TypeBuilder<T> builder(*type);
            T::template Reflect<T>(builder);
        }
        return Add(std::move(type));
    }

    const ComponentType* Find(const std::string& name) const;
    const ComponentType* Find(const std::type_info& type) const;
    std::vector<std::string> Names() const;

  private:
    const ComponentType& Add(std::unique_ptr<ComponentType> type);

    std::vector<std::unique_ptr<ComponentType>> _types;
    std::unordered_map<std::string, const ComponentType*> _byName;
    std::unordered_map<std::type_index, const ComponentType*> _byId;
};

// A scene binding of a method: the target component and the method to call (a button's click).
// A binding may carry a fixed argument for a method that takes a float or a bool; it is then called
// with that argument whatever the event passes.
struct MethodBinding {
    Component* target = nullptr;
    const MethodInfo* method = nullptr;
    std::variant<std::monostate, float, bool> argument;
    void Invoke() const;
};

// A binding of an event that passes a float (a slider's value change): calls a float method with the
// value, a method without argument, or a method with the binding's fixed argument.
struct FloatMethodBinding : MethodBinding {
    void Invoke(float value) const;
};

// A binding of an event that passes a bool (a toggle's value change).
struct BoolMethodBinding : MethodBinding {
    void Invoke(bool value) const;
};

// {"target": "/Path", "component": "TypeName", "method": "Name"} and, for a method taking an argument
// that the event does not supply, "argument": a number or true/false. A method whose signature fits
// neither the event nor the argument is a load error.
template <>
struct FieldCodec<MethodBinding> {
    static void Read(MethodBinding& value, const Json& json, ReferenceResolver& resolver);
    static Json Write(const MethodBinding& value);
    static void Remap(MethodBinding& value, const CloneMap& map);
};

template <>
struct FieldCodec<FloatMethodBinding> {
    static void Read(FloatMethodBinding& value, const Json& json, ReferenceResolver& resolver);
    static Json Write(const FloatMethodBinding& value) { return FieldCodec<MethodBinding>::Write(value); }
    static void Remap(FloatMethodBinding& value, const CloneMap& map) {
        FieldCodec<MethodBinding>::Remap(value, map);
    }
};

template <>
struct FieldCodec<BoolMethodBinding> {
    static void Read(BoolMethodBinding& value, const Json& json, ReferenceResolver& resolver);
    static Json Write(const BoolMethodBinding& value) { return FieldCodec<MethodBinding>::Write(value); }
    static void Remap(BoolMethodBinding& value, const CloneMap& map) {
        FieldCodec<MethodBinding>::Remap(value, map);
    }
};

}  // namespace volley
