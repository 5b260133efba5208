#pragma once
// A prepared feedback sequence set up in the scene description; game code only plays and stops it.
// The one effect this engine offers is a camera shake: the target object (usually the main camera)
// is offset on a decaying wave around its rest position for `_duration` scaled seconds, then put back.
// Stop() ends a running shake at once and restores the rest position. Playing again restarts it.
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class GameObject;

class FeedbackPlayer : public Component {
  public:
    void Play();
    void Stop();
    bool IsPlaying() const { return _playing; }
    int playCount() const { return _playCount; }

    void Update() override;
    void OnDisable() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_target", &FeedbackPlayer::_target)
            .Field("_duration", &FeedbackPlayer::_duration)
            .Field("_amplitude", &FeedbackPlayer::_amplitude)
            .Field("_frequency", &FeedbackPlayer::_frequency);
    }

  private:
    GameObject* _target = nullptr;
    float _duration = 0.2f;
    float _amplitude = 0.05f;
    float _frequency = 25.0f;

    bool _playing = false;
    float _elapsed = 0.0f;
    Vector3 _restPosition{0.0f};
    int _playCount = 0;
};

}  // namespace volley
