#pragma once
// Puts the game together: registers every component type, and builds an engine whose scenes come from
// the scene description file with physics, input and the user-interface event system attached.
#include <functional>
#include <memory>
#include <string>

#include "platform/scene/engine.h"

namespace volley {

class InputBackend;

void RegisterAllComponents();
// `input` feeds the player's touches and mouse (a scripted back end headless); it must outlive the engine.
// Without one, no input arrives.
std::unique_ptr<Engine> CreateHeadlessEngine(const std::string& scenePath, InputBackend* input = nullptr);
// The same with a scene source of the caller's (a description changed from the command line).
std::unique_ptr<Engine> CreateHeadlessEngine(std::function<std::unique_ptr<Scene>()> loadScene,
                                             InputBackend* input = nullptr);

}  // namespace volley
