#pragma once
// Scene numbers set from the command line or the web page's address: `--set Component.field=value` (or
// the page's `set=Component.field:number`) changes that field on every
// component of that type in the scene description (objects and templates) before the scene loads, so a
// designer can try other periods, pool sizes or powers without editing the file. The value is JSON text
// (a bare word is taken as a string). The description is changed in memory; no file is written.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace volley {

class Scene;

struct SceneOverride {
    std::string component;
    std::string field;
    nlohmann::json value;
    std::string text;  // as written, for messages
};

struct SceneOverrideError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses and checks one `Component.field=value` against the registered component types: the type and
// the field must exist and the value must have the kind of the field's value (number, whole number,
// true/false, text, list of the same length). Throws SceneOverrideError saying what is wrong.
SceneOverride ParseSceneOverride(const std::string& text);
// The web page's form of the same override, `Type.field:number` (its `set=` parameter): the number as
// strtod reads it, a whole one kept whole; checked as ParseSceneOverride checks.
SceneOverride ParsePageSceneOverride(const std::string& text);

// The scene description text with the overrides applied; throws SceneOverrideError when the scene has
// no component of an override's type, or its text is not JSON.
std::string ApplySceneOverrides(const std::string& sceneText, const std::vector<SceneOverride>& overrides);

// Loads the scene description file with the overrides applied; throws SceneLoadError (scene_loader.h)
// for a file that cannot be read or loaded, or an override that does not fit it.
std::unique_ptr<Scene> LoadSceneWithOverrides(const std::string& path,
                                              const std::vector<SceneOverride>& overrides);

}  // namespace volley
