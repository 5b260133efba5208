#pragma once
// Builds a scene from its JSON description.
//
// {
//   "assets":    {"materials": {...}, "clips": {...}},  // shared assets, read first by their sections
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
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/scene/field_codec.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_fault.h"

namespace volley {

// Reads one section of "assets" (materials, audio clips): registered once by the module that owns the
// asset type. It throws FieldError for a bad value; the loader adds the location.
using AssetSectionReader = std::function<void(const Json& section)>;
void RegisterAssetSection(const std::string& name, AssetSectionReader reader);

std::unique_ptr<Scene> LoadSceneFile(const std::string& path);
// `sourceName` names the text in messages.
std::unique_ptr<Scene> LoadSceneText(const std::string& text, const std::string& sourceName);

}  // namespace volley
