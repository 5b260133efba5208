#pragma once
// A particle effect. Play() starts it; it emits for `duration` seconds and its last particles live
// `startLifetime` seconds longer, so it stops by itself duration + startLifetime seconds after Play, in
// scaled game time (or real time with useUnscaledTime): isStopped() becomes true in the first frame at
// which that much time has passed, and a time scale of 0 holds it. A looping effect plays until Stop().
// Deactivating its object stops it; with playOnAwake it starts again whenever it is enabled. Headless
// runs simulate no particles: only the timing is kept, which is what game code asks about.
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

    void OnEnable() override;
    void OnDisable() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("duration", &ParticleSystem::_duration)
            .Field("startLifetime", &ParticleSystem::_startLifetime)
            .Field("loop", &ParticleSystem::_loop)
            .Field("playOnAwake", &ParticleSystem::_playOnAwake)
            .Field("useUnscaledTime", &ParticleSystem::_useUnscaledTime);
    }

  private:
    double Now() const;

    float _duration = 1.0f;
    float _startLifetime = 0.0f;
    bool _loop = false;
    bool _playOnAwake = true;
    bool _useUnscaledTime = false;
    bool _playing = false;
    double _startedAt = 0.0;
};

}  // namespace volley
