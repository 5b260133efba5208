#pragma once
// A particle effect. Play() starts it; it emits for `duration` seconds and its last particles live
// `startLifetime` seconds longer, so it stops by itself duration + startLifetime seconds after Play, in
// scaled game time (or real time with useUnscaledTime): isStopped() becomes true in the first frame at
// which that much time has passed, and a time scale of 0 holds it. A looping effect plays until Stop().
// Deactivating its object stops it; with playOnAwake it starts again whenever it is enabled. Headless
// runs simulate no particles: only the timing is kept, which is what game code asks about.
//
// The look, all scene data: a burst of emissionCount particles at Play, flying out from the object
// around the vertical at startSpeed (each between 30 % and 100 % of it), slowed by drag (per second);
// each lives between 60 % and 100 % of duration + startLifetime. Over its life a particle's size goes
// from startSize to endSize and its colour from startColor to endColor, both multiplied by the
// renderer's colour (a debris burst takes the destroyed block's material). Where the particles are at a
// time is a function of the time alone (particles_at.h), so drawing needs no state and no random source
// of the game's.
#include "platform/render/mesh.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class ParticleSystem : public Component {
  public:
    // Starts from the beginning, also when already playing.
    void Play();
    void Stop();
    bool isPlaying() const;
    bool isStopped() const { return !isPlaying(); }
    // Seconds since Play (of the clock the effect uses); 0 when stopped.
    float time() const;

    float duration() const { return _duration; }
    void SetDuration(float seconds) { _duration = seconds; }
    float startLifetime() const { return _startLifetime; }
    void SetStartLifetime(float seconds) { _startLifetime = seconds; }
    bool loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    bool useUnscaledTime() const { return _useUnscaledTime; }
    void SetUseUnscaledTime(bool unscaled) { _useUnscaledTime = unscaled; }

    int emissionCount() const { return _emissionCount; }
    void SetEmissionCount(int count) { _emissionCount = count; }
    float startSpeed() const { return _startSpeed; }
    float drag() const { return _drag; }
    float startSize() const { return _startSize; }
    float endSize() const { return _endSize; }
    const Color& startColor() const { return _startColor; }
    const Color& endColor() const { return _endColor; }
    // Differs from one Play to the next, so two bursts do not look alike.
    unsigned seed() const { return _seed; }

    void OnEnable() override;
    void OnDisable() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("duration", &ParticleSystem::_duration)
            .Field("startLifetime", &ParticleSystem::_startLifetime)
            .Field("loop", &ParticleSystem::_loop)
            .Field("playOnAwake", &ParticleSystem::_playOnAwake)
            .Field("useUnscaledTime", &ParticleSystem::_useUnscaledTime)
            .Field("emissionCount", &ParticleSystem::_emissionCount)
            .Field("startSpeed", &ParticleSystem::_startSpeed)
            .Field("drag", &ParticleSystem::_drag)
            .Field("startSize", &ParticleSystem::_startSize)
            .Field("endSize", &ParticleSystem::_endSize)
            .Field("startColor", &ParticleSystem::_startColor)
            .Field("endColor", &ParticleSystem::_endColor);
    }

  private:
    double Now() const;

    float _duration = 1.0f;
    float _startLifetime = 0.0f;
    bool _loop = false;
    bool _playOnAwake = true;
    bool _useUnscaledTime = false;
    int _emissionCount = 18;
    float _startSpeed = 3.0f;
    float _drag = 2.5f;
    float _startSize = 0.28f;
    float _endSize = 0.1f;
    Color _startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color _endColor{1.0f, 1.0f, 1.0f, 0.0f};
    bool _playing = false;
    double _startedAt = 0.0;
    unsigned _seed = 0;
    unsigned _plays = 0;
};

}  // namespace volley
