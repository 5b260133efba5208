#pragma once
// The controls of a scene description that an input script can operate, for --help: every object that
// carries a button, a slider or a toggle, read from the JSON text without building the scene.
#include <string>
#include <vector>

namespace volley {

struct SceneControl {
    std::string name;  // the object name a script uses
    std::string kind;  // "button", "slider" or "toggle"
};

// Empty when the file cannot be read.
std::vector<SceneControl> ListSceneControls(const std::string& scenePath);

}  // namespace volley
