#pragma once
// How a record type lists its saved fields, since C++ has no reflection.
//
// A record declares its public fields in declaration order, each as a name and a pointer to member:
//
//     struct ItemData {
//         ItemType Type = ItemType::Cube;
//         Vector3 Position{0.0f};
//         int Health = 0;
//         static constexpr auto SaveFields() {
//             return save::Fields(save::Field("Type", &ItemData::Type), save::Field("Position",
//             &ItemData::Position),
//                                 save::Field("Health", &ItemData::Health));
//         }
//     };
//
// A type that cannot hold the function (one of the engine's) specialises SaveFieldsOf<T> instead.
// The name is the key in the saved file, so renaming a field breaks old saves: keep names stable.
// Record types must be default-constructible; reading starts from T{} and overwrites what it finds.
//
// An enumeration is saved by name: declare `constexpr auto SaveEnumNames(E)` next to it (found by
// argument-dependent lookup), returning an array of save::EnumName<E>.
//
// A record may also declare the least value some of its fields can soundly hold, as a number or as
// another field, in the order they are to be applied:
//
//     static constexpr auto SaveBounds() {
//         return save::Bounds(save::AtLeast(&ProgressData::Round, 1),
//                             save::AtLeast(&ProgressData::BestRound, &ProgressData::Round));
//     }
//
// Reading replaces a value below its bound by the bound (the nearest sound value) and reports the field;
// writing stores what the record holds.
//
// Field types: bool, integers up to 32 bits, float, std::string, named enumerations, DateTime,
// Vector2/3/4, Quaternion, std::vector<T>, std::optional<T> and std::unique_ptr<T> (null when empty) of
// any of them, and nested records.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/core/math.h"
#include "platform/services/date_time.h"

namespace volley::save {

template <class C, class M>
struct FieldDecl {
    std::string_view name;
    M C::*member;
};

template <class C, class M>
constexpr FieldDecl<C, M> Field(std::string_view name, M C::*member) {
    return {name, member};
}

template <class... F>
constexpr std::tuple<F...> Fields(F... fields) {
    return std::tuple<F...>(fields...);
}

template <class T>
struct SaveFieldsOf {
    static constexpr auto Get() { return T::SaveFields(); }
};

// The engine's vectors and rotation are records of their components.
template <>
struct SaveFieldsOf<Vector2> {
    static constexpr auto Get() { return Fields(Field("x", &Vector2::x), Field("y", &Vector2::y)); }
};
template <>
struct SaveFieldsOf<Vector3> {
    static constexpr auto Get() {
        return Fields(Field("x", &Vector3::x), Field("y", &Vector3::y), Field("z", &Vector3::z));
    }
};
template <>
struct SaveFieldsOf<Vector4> {
    static constexpr auto Get() {
        return Fields(Field("x", &Vector4::x), Field("y", &Vector4::y), Field("z", &Vector4::z),
                      Field("w", &Vector4::w));
    }
};
template <>
struct SaveFieldsOf<Quaternion> {
    static constexpr auto Get() {
        return Fields(Field("x", &Quaternion::x), Field("y", &Quaternion::y), Field("z", &Quaternion::z),
                      Field("w", &Quaternion::w));
    }
};

template <class T>
concept SaveRecord = std::is_default_constructible_v<T> && requires {
    SaveFieldsOf<T>::Get();
};

template <class E>
struct EnumName {
    E value;
    std::string_view name;
};

template <class E>
concept SaveEnum = std::is_enum_v<E> && requires(E e) {
    SaveEnumNames(e);
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsUniquePtr : std::false_type {};
template <class T>
struct IsUniquePtr<std::unique_ptr<T>> : std::true_type {};

// The least value of one field: `least`, or the value of the field `floor` when that is given.
template <class C, class M>
struct LowerBound {
    M C::*member;
    M least{};
    M C::*floor = nullptr;
};

template <class C, class M>
constexpr LowerBound<C, M> AtLeast(M C::*member, std::type_identity_t<M> least) {
    return {member, least, nullptr};
}
template <class C, class M>
constexpr LowerBound<C, M> AtLeast(M C::*member, M C::*floor) {
    return {member, M{}, floor};
}

template <class... B>
constexpr std::tuple<B...> Bounds(B... bounds) {
    return std::tuple<B...>(bounds...);
}

template <class T>
concept HasSaveBounds = requires {
    T::SaveBounds();
};

// The saved name of a field of T, found by its member pointer; empty for a member that is not saved.
template <class T, class M>
constexpr std::string_view FieldName(M T::*member) {
    std::string_view found;
    std::apply(
        [&](const auto&... field) {
            const auto match = [&](const auto& f) {
                if constexpr (std::is_same_v<decltype(f.member), M T::*>) {
                    if (f.member == member) {
                        found = f.name;
                    }
                }
            };
            (match(field), ...);
        },
        SaveFieldsOf<T>::Get());
    return found;
}

// Calls f(name, member reference) for every declared field of `record`, in declaration order.
template <class T, class F>
void ForEachField(T& record, F&& f) {
    using Record = std::remove_const_t<T>;
    std::apply([&](const auto&... field) { (f(field.name, record.*(field.member)), ...); },
               SaveFieldsOf<Record>::Get());
}

}  // namespace volley::save
