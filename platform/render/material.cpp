/*
 * Keeps one Material per name in a process-wide map and turns scene JSON into material pointers
 * and colours. The material codec looks names up in that map, so a material has to be added before
 * a field naming it is read. Both codecs throw FieldError before writing their target, which then
 * keeps its old value.
 */
#include "platform/render/material.h"

namespace volley {

MaterialLibrary& MaterialLibrary::Instance() {
    static MaterialLibrary library;
    return library;
}

Material* MaterialLibrary::Add(const std::string& name, Color color) {
    // operator[] makes an empty slot for a new name; a known name keeps its Material object, so
    // pointers handed out earlier see the new colour.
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

void FieldCodec<Color>::Read(Color& value, const Json& json, ReferenceResolver& /*resolver*/) {
    if (!json.is_array() || (json.size() != 3 && json.size() != 4)) {
        throw FieldError("expected a colour [r, g, b] or [r, g, b, a], found " + json.dump());
    }
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (std::size_t i = 0; i < json.size(); ++i) {
        if (!json[i].is_number()) {
            throw FieldError("colour channels are numbers, found " + json[i].dump());
        }
        channels[i] = json[i].get<float>();
        // Written as a negated range test so that NaN, which fails both comparisons, is rejected
        // too.
        if (!(channels[i] >= 0.0f && channels[i] <= 1.0f)) {
            throw FieldError("colour channels lie between 0 and 1, found " + json[i].dump());
        }
    }
    value = Color{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace volley
