#pragma once
// The sounds of the session beyond the board's: a soft tick for each ball that leaves the launcher and
// a low thump when the rows advance. They play through an audio source of their own, in the effects
// group of the mixer. The launch ticks have a limit of their own (at most one per MinTickGap seconds of
// real time), apart from the block hits' cap, which also gates a vibration pulse. No vibration here.
#include "game/balls/balls_spawner.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class SessionSounds : public Component {
  public:
    static constexpr double MinTickGap = 0.06;
    static constexpr float TickVolume = 0.35f;

    void Validate() const override {
        RequireField(_launcher != nullptr, "_launcher");
        RequireField(_audioSource != nullptr, "_audioSource");
    }
    void OnEnable() override;
    void OnDisable() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_launcher", &SessionSounds::_launcher)
            .Field("_launchClip", &SessionSounds::_launchClip)
            .Field("_advanceClip", &SessionSounds::_advanceClip)
            .Field("_audioSource", &SessionSounds::_audioSource);
    }

  private:
    void OnLaunchedBall();
    void OnMovingOnOneCell();

    BallsSpawner* _launcher = nullptr;
    AudioClip* _launchClip = nullptr;
    AudioClip* _advanceClip = nullptr;
    AudioSource* _audioSource = nullptr;
    double _lastTick = -1.0;  // unscaled time of the latest launch tick
};

}  // namespace volley
