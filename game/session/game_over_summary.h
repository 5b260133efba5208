#pragma once
// What the game-over view tells the player beyond "Game over": the round the game reached, the best
// round, and "New best!" when this game beat the best round held when it began. It also gives the end
// of a game its sound: the new-best fanfare after a new best, the game-over sound otherwise.
//
// The best round held at the beginning is the one after the start-up's load (a resumed game begins
// with the saved best; the record keeps no other) or at a new game (round 1). It is compared strictly:
// equalling the best is no new best. The load also raises the best-round event, so the event itself
// never marks a new best. Every row mover raises the game-over event; the summary answers the first
// of a game only.
#include <string>

#include "game/session/game_progress.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"
#include "platform/ui/text.h"

namespace volley {

class GameOverSummary : public Component {
  public:
    void Validate() const override {
        RequireField(_progress != nullptr, "_progress");
        RequireField(_roundText != nullptr, "_roundText");
        RequireField(_bestRoundText != nullptr, "_bestRoundText");
        RequireField(_newBest != nullptr, "_newBest");
    }
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    int bestAtStart() const { return _bestAtStart; }

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_progress", &GameOverSummary::_progress)
            .Field("_roundText", &GameOverSummary::_roundText)
            .Field("_bestRoundText", &GameOverSummary::_bestRoundText)
            .Field("_newBest", &GameOverSummary::_newBest)
            .Field("_gameOverClip", &GameOverSummary::_gameOverClip)
            .Field("_newBestClip", &GameOverSummary::_newBestClip)
            .Field("_audioSource", &GameOverSummary::_audioSource);
    }

  private:
    void OnRoundChanged(int value);
    void OnGameOver();

    GameProgress* _progress = nullptr;
    Text* _roundText = nullptr;
    Text* _bestRoundText = nullptr;
    GameObject* _newBest = nullptr;  // shown only after a new best
    AudioClip* _gameOverClip = nullptr;
    AudioClip* _newBestClip = nullptr;
    AudioSource* _audioSource = nullptr;  // optional: no source, no sound
    int _bestAtStart = 0;
    bool _told = false;  // this game's end is already shown
};

}  // namespace volley
