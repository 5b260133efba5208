/*
 * Three plain float structs that stand in for the engine's vectors inside saved records. They
 * convert implicitly from and to the engine types, and between each other, so game code can assign
 * either way without naming a conversion. Each struct also lists its components by name for the
 * save code. Conversions from a larger struct to a smaller one are defined at the end, where all
 * three types are complete.
 */
#pragma once
// Save forms of the engine's vectors, for records that want plain fields. Every conversion between
// vectors of different sizes copies the components both have by name and sets the others to 0; a
// constructor given fewer numbers than components sets the rest to 0.
#include "platform/core/math.h"
#include "save/save_fields.h"

namespace volley {

// References to these types suffice for the constructor declarations below; their members cannot
// be used yet.
struct Vector3Save;
struct Vector4Save;

struct Vector2Save {
    float x = 0.0f, y = 0.0f;

    Vector2Save() = default;
    // Explicit because the default argument makes it callable with one number, and a bare float
    // should not silently become a vector. Vector2Save(3) gives (3, 0).
    explicit Vector2Save(float x_, float y_ = 0.0f) : x(x_), y(y_) {}
    Vector2Save(const Vector2& v) : x(v.x), y(v.y) {}
    Vector2Save(const Vector3& v) : x(v.x), y(v.y) {}
    // Dropped components do not come back: a Vector4 of (1, 2, 3, 4) stored here converts back as
    // (1, 2, 0, 0).
    Vector2Save(const Vector4& v) : x(v.x), y(v.y) {}
    Vector2Save(const Vector3Save& v);
    Vector2Save(const Vector4Save& v);

    operator Vector2() const { return Vector2(x, y); }
    operator Vector3() const { return Vector3(x, y, 0.0f); }
    operator Vector4() const { return Vector4(x, y, 0.0f, 0.0f); }
    // Compares the components exactly, without tolerance, so a NaN component makes a value unequal
    // even to itself.
    bool operator==(const Vector2Save&) const = default;

    // The name strings are separate from the member names, so renaming a member need not change
    // the saved name. A new component has to be added here as well to be listed.
    static constexpr auto SaveFields() {
        return save::Fields(save::Field("x", &Vector2Save::x), save::Field("y", &Vector2Save::y));
    }
};

struct Vector3Save {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    Vector3Save() = default;
    explicit Vector3Save(float x_, float y_ = 0.0f, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // z is left out of the initializer list and so takes its default of 0: (1, 2) becomes (1, 2,
    // 0).
    Vector3Save(const Vector2& v) : x(v.x), y(v.y) {}
    Vector3Save(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}
    Vector3Save(const Vector4& v) : x(v.x), y(v.y), z(v.z) {}
    Vector3Save(const Vector2Save& v) : x(v.x), y(v.y) {}
    Vector3Save(const Vector4Save& v);

    operator Vector2() const { return Vector2(x, y); }
    operator Vector3() const { return Vector3(x, y, z); }
    // w becomes 0, not 1, so code that treats the result as a homogeneous point must set w itself.
    operator Vector4() const { return Vector4(x, y, z, 0.0f); }
    bool operator==(const Vector3Save&) const = default;

    static constexpr auto SaveFields() {
        return save::Fields(save::Field("x", &Vector3Save::x), save::Field("y", &Vector3Save::y),
                            save::Field("z", &Vector3Save::z));
    }
};

struct Vector4Save {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    Vector4Save() = default;
    explicit Vector4Save(float x_, float y_ = 0.0f, float z_ = 0.0f, float w_ = 0.0f)
        : x(x_), y(y_), z(z_), w(w_) {}
    Vector4Save(const Vector2& v) : x(v.x), y(v.y) {}
    Vector4Save(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}
    Vector4Save(const Vector4& v) : x(v.x), y(v.y), z(v.z), w(v.w) {}
    // Both smaller structs are complete by now, so these bodies can stand in the class.
    Vector4Save(const Vector2Save& v) : x(v.x), y(v.y) {}
    Vector4Save(const Vector3Save& v) : x(v.x), y(v.y), z(v.z) {}

    operator Vector2() const { return Vector2(x, y); }
    operator Vector3() const { return Vector3(x, y, z); }
    operator Vector4() const { return Vector4(x, y, z, w); }
    bool operator==(const Vector4Save&) const = default;

    static constexpr auto SaveFields() {
        return save::Fields(save::Field("x", &Vector4Save::x), save::Field("y", &Vector4Save::y),
                            save::Field("z", &Vector4Save::z), save::Field("w", &Vector4Save::w));
    }
};

// Defined outside the classes, these need inline so that several source files can include the
// header without duplicate definitions at link time.
inline Vector2Save::Vector2Save(const Vector3Save& v) : x(v.x), y(v.y) {}
inline Vector2Save::Vector2Save(const Vector4Save& v) : x(v.x), y(v.y) {}
inline Vector3Save::Vector3Save(const Vector4Save& v) : x(v.x), y(v.y), z(v.z) {}

}  // namespace volley
