#pragma once
// A render material: a named colour that renderers draw with and effects copy. Materials are shared
// assets kept in one process-wide library and referenced by name from the scene description; a
// Material* stays valid for the life of the process. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/mesh.h"
#include "platform/scene/field_codec.h"

namespace volley {

struct Material {
    std::string name;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

class MaterialLibrary {
  public:
    static MaterialLibrary& Instance();

    // Adds a material, or gives an existing one of that name the new colour (its pointer stays).
    Material* Add(const std::string& name, Color color);
    // nullptr when no material has that name.
    Material* Find(std::string_view name) const;

  private:
    std::unordered_map<std::string, std::unique_ptr<Material>> _materials;
};

// A material field holds the material's name, or null for none. An unknown name is an error of the
// scene description.
template <>
struct FieldCodec<Material*> {
    static void Read(Material*& value, const Json& json, ReferenceResolver& resolver);
    static Json Write(Material* const& value) { return value ? Json(value->name) : Json(nullptr); }
};

// A colour field: [r, g, b] or [r, g, b, a], channels 0 to 1 (alpha 1 when left out).
template <>
struct FieldCodec<Color> {
    static void Read(Color& value, const Json& json, ReferenceResolver& resolver);
    static Json Write(const Color& value) { return Json::array({value.r, value.g, value.b, value.a}); }
};

}  // namespace volley
