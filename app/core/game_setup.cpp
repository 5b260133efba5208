/*
 * Builds engines in two steps: component types are registered, then a hook is added that equips a
 * scene with its services. The path-based and headless variants all narrow down to the overload
 * taking a loader function, so the set-up is written once.
 */
#include "app/core/game_setup.h"

#include "diagnostics/logger.h"
#include "game/register_game_components.h"
#include "platform/physics/components/physics_scene.h"
#include "platform/register_platform_components.h"
#include "platform/render/render_world.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/event_system.h"
#include "platform/ui/widget_layer.h"
#include "settings/register_settings_components.h"

namespace volley {

void RegisterAllComponents() {
    RegisterPlatformComponents();
    RegisterDiagnosticsComponents();
    RegisterGameComponents();
    RegisterSettingsComponents();
}

std::unique_ptr<Engine> CreateEngine(const std::string& scenePath, const EngineBackends& backends) {
    // The path is captured by value because the loader is kept by the engine and can run after the
    // caller's string is gone.
    return CreateEngine([scenePath] { return LoadSceneFile(scenePath); }, backends);
}

std::unique_ptr<Engine> CreateEngine(std::function<std::unique_ptr<Scene>()> loadScene,
                                     const EngineBackends& backends) {
    // Registration comes before the engine gets its loader, so the component types are known by
    // the time a scene description is read.
    RegisterAllComponents();
    auto engine = std::make_unique<Engine>(std::move(loadScene));
    // The two pointers are copied, so the EngineBackends struct itself may be a temporary, as in
    // CreateHeadlessEngine.
    engine->AddSceneHook([input = backends.input, render = backends.render](Scene& scene) {
        // Input first: the frame polls it before anything else runs.
        AttachInput(scene, input);
        scene.AddService(std::make_unique<PhysicsScene>());
        AttachRenderWorld(scene, render);
        AttachWidgetLayer(scene);
    });
    return engine;
}

}  // namespace volley

namespace volley {

std::unique_ptr<Engine> CreateHeadlessEngine(const std::string& scenePath, InputBackend* input) {
    return CreateEngine(scenePath, EngineBackends{input, nullptr});
}

}  // namespace volley
