/*
 * Joins component registration, scene loading and per-scene services into one engine. The overload
 * that takes a path only wraps it in a loader and passes it on, so both share one set-up.
 */
#include "app/game_setup.h"

#include "diagnostics/logger.h"
#include "game/register_game_components.h"
#include "platform/input/input_system.h"
#include "platform/physics/components/physics_scene.h"
#include "platform/register_platform_components.h"
#include "platform/scene/scene_loader.h"
#include "settings/register_settings_components.h"

namespace volley {

void RegisterAllComponents() {
    RegisterPlatformComponents();
    RegisterDiagnosticsComponents();
    RegisterGameComponents();
    RegisterSettingsComponents();
}

std::unique_ptr<Engine> CreateHeadlessEngine(const std::string& scenePath, InputBackend* input) {
    // The path is captured by value because the engine keeps the loader after this call has
    // returned.
    return CreateHeadlessEngine([scenePath] { return LoadSceneFile(scenePath); }, input);
}

std::unique_ptr<Engine> CreateHeadlessEngine(std::function<std::unique_ptr<Scene>()> loadScene,
                                             InputBackend* input) {
    // Registration comes before the engine is built, so the component types are known whenever the
    // loader runs.
    RegisterAllComponents();
    auto engine = std::make_unique<Engine>(std::move(loadScene));
    engine->AddSceneHook([input](Scene& scene) {
        // Input first: the frame polls it before anything else runs.
        AttachInput(scene, input);
        scene.AddService(std::make_unique<PhysicsScene>());
    });
    return engine;
}

}  // namespace volley
