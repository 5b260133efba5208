#include "platform/render/material.h"

namespace volley {

MaterialLibrary& MaterialLibrary::Instance() {
    static MaterialLibrary library;
    return library;
}

Material* MaterialLibrary::Add(const std::string& name, Color color) {
    auto& slot = _materials[name];
    if (!slot) {
        slot = std::make_unique<Material>();
        slot->name = name;
    }
    slot->color = color;
    return slot.get();
}

Material* MaterialLibrary::Find(std::string_view name) const {
    auto it = _materials.find(std::string(name));
    return it == _materials.end() ? nullptr : it->second.get();
}

void FieldCodec<Material*>::Read(Material*& value, const Json& json, ReferenceResolver&) {
    if (json.is_null()) {
        value = nullptr;
        return;
    }
    if (!json.is_string()) {
        throw FieldError("expected a material name, found " + json.dump());
    }
    const std::string name = json.get<std::string>();
    Material* material = MaterialLibrary::Instance().Find(name);
    if (material == nullptr) {
        throw FieldError("no material is named \"" + name + "\"");
    }
    value = material;
}

}  // namespace volley
