#pragma once
// Save forms of the two colour types. The engine's colours themselves are records of r, g, b, a too,
// so that a MeshSave can keep them as they are.
#include "platform/render/mesh.h"
#include "save/save_fields.h"

namespace volley {

struct ColorSave {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    ColorSave() = default;
    ColorSave(const Color& c) : r(c.r), g(c.g), b(c.b), a(c.a) {}
    operator Color() const { return Color{r, g, b, a}; }
    bool operator==(const ColorSave&) const = default;

    static constexpr auto SaveFields() {
        return save::Fields(save::Field("r", &ColorSave::r), save::Field("g", &ColorSave::g),
                            save::Field("b", &ColorSave::b), save::Field("a", &ColorSave::a));
    }
};

struct Color32Save {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    Color32Save() = default;
    Color32Save(const Color32& c) : r(c.r), g(c.g), b(c.b), a(c.a) {}
    operator Color32() const { return Color32{r, g, b, a}; }
    bool operator==(const Color32Save&) const = default;

    static constexpr auto SaveFields() {
        return save::Fields(save::Field("r", &Color32Save::r), save::Field("g", &Color32Save::g),
                            save::Field("b", &Color32Save::b), save::Field("a", &Color32Save::a));
    }
};

namespace save {
template <>
struct SaveFieldsOf<Color> {
    static constexpr auto Get() {
        return Fields(Field("r", &Color::r), Field("g", &Color::g), Field("b", &Color::b),
                      Field("a", &Color::a));
    }
};
template <>
struct SaveFieldsOf<Color32> {
    static constexpr auto Get() {
        return Fields(Field("r", &Color32::r), Field("g", &Color32::g), Field("b", &Color32::b),
                      Field("a", &Color32::a));
    }
};
}  // namespace save

}  // namespace volley
