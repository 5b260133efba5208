#pragma once
// Save form of a rotation. Note that QuaternionSave(x) has y, z and w equal to 0: it is not the identity.
#include "platform/core/math.h"
#include "save/save_fields.h"

namespace volley {

struct QuaternionSave {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    QuaternionSave() = default;
    explicit QuaternionSave(float x_, float y_ = 0.0f, float z_ = 0.0f, float w_ = 0.0f)
        : x(x_), y(y_), z(z_), w(w_) {}
    QuaternionSave(const Quaternion& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}

    // glm's constructor takes w first.
    operator Quaternion() const { return Quaternion(w, x, y, z); }
    bool operator==(const QuaternionSave&) const = default;

    static constexpr auto SaveFields() {
        return save::Fields(save::Field("x", &QuaternionSave::x), save::Field("y", &QuaternionSave::y),
                            save::Field("z", &QuaternionSave::z), save::Field("w", &QuaternionSave::w));
    }
};

}  // namespace volley
