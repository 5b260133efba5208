#pragma once
// Where the particles of a playing effect are, and how they look, at a time since its Play: the
// burst that particle_system.h describes, as plain data for the render world.
#include <vector>

#include "platform/render/render_frame.h"

namespace volley {

class ParticleSystem;

// Appends the particles alive `time` seconds after Play, for an effect at `origin` drawn in `base`.
void AppendParticlesAt(const ParticleSystem& system, float time, const Vector3& origin, const Color& base,
                       std::vector<ParticleDraw>& out);

}  // namespace volley
