/*
 * Reads a scene description as plain JSON and walks its object tree, parents before children,
 * collecting the buttons, sliders and toggles it meets. Input that cannot be read or parsed gives
 * an empty list, and parts of an unexpected shape are skipped.
 */
#include "app/scene_controls.h"

#include <nlohmann/json.hpp>

#include "platform/services/read_regular_file.h"

namespace volley {
namespace {

using Json = nlohmann::json;

// Objects nest a few levels in the game's scene; the bound keeps a strange file from exhausting the stack.
constexpr int DeepestObject = 32;

// Top-level objects have depth 0, so depth 32 is still read and depth 33 is dropped with its
// children.
void Collect(const Json& object, int depth, std::vector<SceneControl>& out) {
    if (!object.is_object() || depth > DeepestObject) {
        return;
    }
    // An object without a usable name is not listed itself, but its children are still visited
    // below.
    const Json* name = object.contains("name") ? &object["name"] : nullptr;
    if (name != nullptr && name->is_string() && object.contains("components") &&
        object["components"].is_array()) {
        for (const Json& component : object["components"]) {
            if (!component.is_object() || !component.contains("type") || !component["type"].is_string()) {
                continue;
            }
            const std::string type = component["type"].get<std::string>();
            if (type == "Button" || type == "Slider" || type == "Toggle") {
                // One entry per matching component: an object with a button and a toggle appears
                // twice under the same name.
                out.push_back(SceneControl{name->get<std::string>(), type == "Button"   ? "button"
                                                                     : type == "Slider" ? "slider"
                                                                                        : "toggle"});
            }
        }
    }
    if (object.contains("children") && object["children"].is_array()) {
        for (const Json& child : object["children"]) {
            Collect(child, depth + 1, out);
        }
    }
}

}  // namespace

std::vector<SceneControl> ListSceneControls(const std::string& scenePath) {
    constexpr std::size_t MaxSceneBytes = 16u << 20;
    const RegularFileRead file = ReadRegularFile(scenePath, MaxSceneBytes);
    std::vector<SceneControl> controls;
    if (!file.bytes) {
        return controls;
    }
    // With exceptions switched off, broken text gives a discarded value that is no object, so the
    // list stays empty.
    const Json root = Json::parse(*file.bytes, nullptr, false);
    if (root.is_object() && root.contains("objects") && root["objects"].is_array()) {
        for (const Json& object : root["objects"]) {
            Collect(object, 0, controls);
        }
    }
    return controls;
}

}  // namespace volley
