#pragma once
// The numbers of a game (score, high score, round, best round, ball count) and the saved progress
// record. Every write of a number stores it in the record and then raises its change event with the new
// value, also when the value did not change. The record is saved when a round completes, at game over
// and when a new game starts; it is loaded at start-up, when the field is restored from it.
#include "game/core/i_balls_count.h"
#include "game/session/progress_data.h"
#include "platform/core/event.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class ItemsGenerator;

class GameProgress : public Component, public IBallsCount {
  public:
    using ProgressData = volley::ProgressData;

    static inline const std::string SaveIdentifier = "ProgressData@";

    static inline Event<int> ScoreChangedEvent;
    static inline Event<int> HighScoreChangedEvent;
    static inline Event<int> RoundChangedEvent;
    static inline Event<int> BestRoundChangedEvent;
    static inline Event<int> BallsCountChangedEvent;

    void Init(ItemsGenerator* generator) { _generator = generator; }
    // Loads and publishes the record and restores the field; true when a saved record exists. A record
    // that exists but cannot be read counts as none: it is kept aside as "ProgressData@.unreadable" (or
    // ".unreadable.2", ".3", ... when earlier ones are there).
    bool TryLoadSave();
    void StartNewGame();
    void AddRound();
    void AddBalls(int value);
    void OnClickRateUs();

    int Score() const { return _progressData.Score; }
    int HighScore() const { return _progressData.HighScore; }
    int Round() const { return _progressData.Round; }
    int BestRound() const { return _progressData.BestRound; }
    int BallsCount() const override { return _progressData.BallsCount; }
    bool IsGameOver() const { return _progressData.IsGameOver; }
    const ProgressData& progressData() const { return _progressData; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Method("OnClickRateUs", &GameProgress::OnClickRateUs);
    }

  private:
    void SetScore(int value);
    void SetHighScore(int value);
    void SetRound(int value);
    void SetBestRound(int value);
    void SetBallsCount(int value);

    void Save();
    // Writes the record; a failure is told once and play goes on.
    void WriteRecord();
    void SaveItemData();
    void LoadItemData();
    void SendAnalyticsAtStart();
    void OnAddingScore(int score);
    void OnGameOver();
    void OnRoundComplited(int round, int ballsCount);

    ProgressData _progressData;
    ItemsGenerator* _generator = nullptr;
};

}  // namespace volley
