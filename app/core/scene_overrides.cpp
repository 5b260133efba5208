/*
 * Turns a textual override of one component field into a checked value and writes it into the
 * scene's JSON before the scene is loaded. The two parsers differ in syntax and in how they read
 * the value, then share one check, which compares the value with what a freshly created component
 * writes for that field. Applying walks the objects and templates with their nested children and
 * counts the components changed, so that an override which matches nothing is an error. Loading
 * from a file joins these steps and reports a misfit as a scene load error.
 */
#include "app/core/scene_overrides.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/core/game_setup.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_loader.h"

namespace volley {
namespace {

// The whole-number test must come before the general number test, which whole numbers pass too.
// For lists the length is part of the answer, because a list of another length is refused.
std::string KindOf(const nlohmann::json& value) {
    if (value.is_boolean()) {
        return "true or false";
    }
    if (value.is_number_integer()) {
        return "a whole number";
    }
    if (value.is_number()) {
        return "a number";
    }
    if (value.is_string()) {
        return "a text";
    }
    if (value.is_array()) {
        return "a list of " + std::to_string(value.size());
    }
    return "an object";
}

// Whether `value` may stand where the field holds `current` (its value on a fresh component).
bool SameKind(const nlohmann::json& current, const nlohmann::json& value) {
    // A field that holds a whole number refuses 3.0, which JSON reads as a fraction type, while a
    // field that holds 0.5 accepts both 2 and 2.5.
    if (current.is_number_integer()) {
        return value.is_number_integer();
    }
    if (current.is_number()) {
        return value.is_number();
    }
    // Lists must match in length and, element by element, in kind: for a current [0.5, 1.0], the
    // value [1, 2] passes, but [1] and [1, "a"] do not.
    if (current.is_array()) {
        if (!value.is_array() || value.size() != current.size()) {
            return false;
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!SameKind(current[i], value[i])) {
                return false;
            }
        }
        return true;
    }
    // A field whose fresh value is null gives no kind to compare with, so it takes a value of
    // whatever kind.
    return current.type() == value.type() || current.is_null();
}

// Returns how many components were changed in this object and its whole subtree: one match here
// and one in each of two children gives 3. The field is set even where the component's JSON did
// not list it, since assigning by key adds a missing one.
int Apply(nlohmann::ordered_json& object, const SceneOverride& change) {
    int changed = 0;
    if (object.contains("components") && object["components"].is_array()) {
        for (nlohmann::ordered_json& component : object["components"]) {
            if (component.is_object() && component.value("type", "") == change.component) {
                // The scene keeps its keys in file order and the override does not, so they are
                // different JSON types; the value crosses over as text.
                component[change.field] = nlohmann::ordered_json::parse(change.value.dump());
                ++changed;
            }
        }
    }
    if (object.contains("children") && object["children"].is_array()) {
        for (nlohmann::ordered_json& child : object["children"]) {
            changed += Apply(child, change);
        }
    }
    return changed;
}

// Checks a parsed override against the registered component types; `form` starts its messages.
SceneOverride Checked(SceneOverride change, const std::string& form, const std::string& valueText) {
    const std::string& text = change.text;
    // The lookups below need the component types to be in the registry.
    RegisterAllComponents();
    const ComponentType* type = ComponentRegistry::Instance().Find(change.component);
    if (type == nullptr) {
        std::string hint;
        for (const std::string& name : ComponentRegistry::Instance().Names()) {
            // Only a longer name that ends with the given one is suggested: `Pool` would bring up
            // a type called `BallPool`. With several such names the last one is kept.
            if (name.size() > change.component.size() && name.ends_with(change.component)) {
                hint = " (did you mean " + name + "?)";
            }
        }
        throw SceneOverrideError(form + text + ": no component type " + change.component + hint);
    }
    const FieldInfo* field = type->FindField(change.field);
    if (field == nullptr) {
        std::string names;
        for (const FieldInfo& known : type->fields) {
            names += (names.empty() ? "" : ", ") + known.name;
        }
        throw SceneOverrideError(form + text + ": " + change.component + " has no field " + change.field +
                                 " (its fields: " + names + ")");
    }
    // The component made here serves only to learn the kind of the field's value; it belongs to no
    // scene and goes when the check ends.
    const std::unique_ptr<Component> fresh = type->create();
    const nlohmann::json current = field->write(*fresh);
    if (!SameKind(current, change.value)) {
        throw SceneOverrideError(form + text + ": " + change.component + "." + change.field + " takes " +
                                 KindOf(current) + ", not " + valueText);
    }
    return change;
}

}  // namespace

SceneOverride ParseSceneOverride(const std::string& text) {
    const std::size_t equals = text.find('=');
    const std::size_t dot = text.find('.');
    // The first dot must come before the first equals sign, with text on both sides of it.
    // `speed=1.5` is refused, because its only dot lies in the value.
    if (equals == std::string::npos || dot == std::string::npos || dot > equals || dot == 0 ||
        dot + 1 == equals) {
        throw SceneOverrideError("--set " + text + ": expected Component.field=value");
    }
    SceneOverride change;
    change.text = text;
    change.component = text.substr(0, dot);
    // In `Ball.speed=1.5` the dot is at 4 and the equals sign at 10, so the field is the 5
    // characters from 5 on. Later equals signs stay in the value.
    change.field = text.substr(dot + 1, equals - dot - 1);
    const std::string valueText = text.substr(equals + 1);
    // Parsing without exceptions gives a discarded value for text that is not JSON, which is then
    // kept as a plain string. `true` and `12` are valid JSON and so do not become strings.
    change.value = nlohmann::json::parse(valueText, nullptr, false);
    if (change.value.is_discarded()) {
        change.value = valueText;
    }
    return Checked(std::move(change), "--set ", valueText);
}

SceneOverride ParsePageSceneOverride(const std::string& text) {
    const std::size_t colon = text.find(':');
    const std::size_t dot = text.find('.');
    if (colon == std::string::npos || dot == std::string::npos || dot > colon || dot == 0 ||
        dot + 1 == colon) {
        throw SceneOverrideError("set=" + text + ": expected Type.field:number");
    }
    SceneOverride change;
    change.text = text;
    change.component = text.substr(0, dot);
    change.field = text.substr(dot + 1, colon - dot - 1);
    const std::string valueText = text.substr(colon + 1);
    std::size_t used = 0;
    double number = 0.0;
    try {
        number = std::stod(valueText, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // A failed conversion leaves `used` at 0, which also equals the length of an empty text, hence
    // the separate test for empty. Trailing characters, as in `3px`, and infinities or NaN are
    // refused.
    if (valueText.empty() || used != valueText.size() || !std::isfinite(number)) {
        throw SceneOverrideError("set=" + text + ": " + valueText + " is not a number");
    }
    // A whole number stays one, for the fields that take whole numbers.
    const double whole = std::round(number);
    // Below 1e15 a double holds each whole number exactly, so the cast loses nothing. `3.0`
    // becomes 3 and `2.5` stays a fraction.
    if (whole == number && std::abs(whole) < 1e15) {
        change.value = static_cast<long long>(whole);
    } else {
        change.value = number;
    }
    SceneOverride checked = Checked(std::move(change), "set=", valueText);
    // A recording keeps the override as text and a replay reads it as --set does: it is written so.
    checked.text = checked.component + "." + checked.field + "=" + checked.value.dump();
    return checked;
}

std::string ApplySceneOverrides(const std::string& sceneText, const std::vector<SceneOverride>& overrides) {
    nlohmann::ordered_json scene = nlohmann::ordered_json::parse(sceneText, nullptr, false);
    if (scene.is_discarded() || !scene.is_object()) {
        throw SceneOverrideError("the scene description is not JSON; --set needs one");
    }
    // Overrides are applied in the order given, so the later of two for the same field wins.
    for (const SceneOverride& change : overrides) {
        int changed = 0;
        for (const char* section : {"objects", "templates"}) {
            if (scene.contains(section) && scene[section].is_array()) {
                for (nlohmann::ordered_json& object : scene[section]) {
                    changed += Apply(object, change);
                }
            }
        }
        if (changed == 0) {
            throw SceneOverrideError("--set " + change.text + ": the scene has no " + change.component +
                                     " component");
        }
    }
    return scene.dump(2);
}

std::unique_ptr<Scene> LoadSceneWithOverrides(const std::string& path,
                                              const std::vector<SceneOverride>& overrides) {
    // Without overrides the file goes straight to the loader and is not parsed and written out
    // again here.
    if (overrides.empty()) {
        return LoadSceneFile(path);
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw SceneLoadError(path + ": cannot open the scene description");
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::string changed;
    try {
        changed = ApplySceneOverrides(text.str(), overrides);
    } catch (const SceneOverrideError& error) {
        // Callers then have one error type to catch for both a bad file and an override that does
        // not fit it.
        throw SceneLoadError(path + ": " + error.what());
    }
    return LoadSceneText(changed, path + " (as changed by --set)");
}

}  // namespace volley
