#pragma once
// Puts the game together: registers every component type, and builds an engine whose scenes come from
// the scene description file with the headless back ends attached.
#include <memory>
#include <string>

#include "platform/scene/engine.h"

namespace volley {

void RegisterAllComponents();
std::unique_ptr<Engine> CreateHeadlessEngine(const std::string& scenePath);

}  // namespace volley
