#pragma once

namespace volley {

// Registers the engine's own component types (colliders, rigid bodies, widgets, ...).
void RegisterPlatformComponents();

}  // namespace volley
