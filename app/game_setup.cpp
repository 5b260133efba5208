#include "app/game_setup.h"

#include "platform/scene/scene_loader.h"

namespace volley {

void RegisterAllComponents() {}

std::unique_ptr<Engine> CreateHeadlessEngine(const std::string& scenePath) {
    RegisterAllComponents();
    return std::make_unique<Engine>([scenePath] { return LoadSceneFile(scenePath); });
}

}  // namespace volley
