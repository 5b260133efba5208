#pragma once
// Plays a pooled particle effect and retires it: once the particles have stopped, the player
// deactivates its own object, which hands it back to its pool (unless _autoDisableObject is off).
// The effect may be drawn with another material (the destroyed block's): SetMaterial gives it to the
// particle system's renderer, found on the particle system's object when the player is created; an
// effect without a renderer keeps its look.
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class VFXPlayer : public Component {
  public:
    // Activates the object when it is not active in the scene, then starts the particles.
    void Play();
    void SetMaterial(Material* material);

    ParticleSystem* vfx() const { return _vfx; }
    Renderer* renderer() const { return _renderer; }

    void Validate() const override;
    void Awake() override;
    void Update() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_vfx", &VFXPlayer::_vfx).Field("_autoDisableObject", &VFXPlayer::_autoDisableObject);
        type.Method("Play", &VFXPlayer::Play);
    }

  private:
    ParticleSystem* _vfx = nullptr;
    bool _autoDisableObject = true;
    Renderer* _renderer = nullptr;
};

}  // namespace volley
