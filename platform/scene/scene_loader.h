#pragma once
// Builds a scene from its JSON description.
//
// {
//   "templates": [ OBJECT, ... ],   // kept outside the hierarchy, never run; cloned by pools
//   "objects":   [ OBJECT, ... ]
// }
// OBJECT: {"name": "Game", "active": true, "layer": 0, "position": [x, y, z], "rotation": [x, y, z] (Euler
//          degrees), "scale": [x, y, z], "components": [ COMPONENT, ... ], "children": [ OBJECT, ... ]}
// COMPONENT: {"type": "GameLogic", "enabled": true, "<field>": value, ...} with the fields the type
//            registered (component_registry.h); references are paths (field_codec.h).
//
// Every object and component is built first, then every field is read, so references may point
// anywhere in the file. Any error (text that is not JSON, an unknown component or field, a value of the
// wrong type, a reference that names nothing) throws SceneLoadError naming the file, the JSON location,
// the object path and the field; the half-built scene is discarded without any component having run.
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/scene/scene.h"

namespace volley {

struct SceneLoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::unique_ptr<Scene> LoadSceneFile(const std::string& path);
// `sourceName` names the text in messages.
std::unique_ptr<Scene> LoadSceneText(const std::string& text, const std::string& sourceName);

}  // namespace volley
