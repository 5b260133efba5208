#pragma once
// Puts the game together: registers every component type, and builds an engine whose scenes come from
// the scene description file with physics, input and the user-interface event system attached.
#include <functional>
#include <memory>
#include <string>

#include "platform/scene/engine.h"

namespace volley {

class InputBackend;
class RenderBackend;

// What an engine talks to outside the game: where input comes from and where frames are drawn. Either
// may be null (no input arrives; nothing is drawn). Neither is owned; both must outlive the engine.
// The headless back ends are a ScriptedInput and no renderer (or a RecordingRenderBackend in tests);
// the window's are its SDL input and the OpenGL renderer.
struct EngineBackends {
    InputBackend* input = nullptr;
    RenderBackend* render = nullptr;
};

void RegisterAllComponents();
// An engine whose scenes come from the scene description with physics, input, the user-interface event
// system and the render world attached, talking to the given back ends.
std::unique_ptr<Engine> CreateEngine(const std::string& scenePath, const EngineBackends& backends);
// The same with a scene source of the caller's (a description changed from the command line).
std::unique_ptr<Engine> CreateEngine(std::function<std::unique_ptr<Scene>()> loadScene,
                                     const EngineBackends& backends);
// `input` feeds the player's touches and mouse (a scripted back end headless); it must outlive the engine.
// Without one, no input arrives.
std::unique_ptr<Engine> CreateHeadlessEngine(const std::string& scenePath, InputBackend* input = nullptr);
// The same with a scene source of the caller's (a description changed from the command line).
std::unique_ptr<Engine> CreateHeadlessEngine(std::function<std::unique_ptr<Scene>()> loadScene,
                                             InputBackend* input = nullptr);

}  // namespace volley
