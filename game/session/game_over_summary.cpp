/*
 * Compares the best round at the start of a game with the one at its end and shows the result
 * once. Start, or a change to round 1, stores the starting value in _bestAtStart; the game-over
 * event reads it back, fills the texts and picks the sound. The first game over sets _told, and
 * round 1 clears it again.
 */
#include "game/session/game_over_summary.h"

#include "game/board/along_z_mover.h"
#include "platform/scene/game_object.h"

namespace volley {

void GameOverSummary::OnEnable() {
    GameProgress::RoundChangedEvent.Subscribe(this, &GameOverSummary::OnRoundChanged);
    AlongZMover::GameOverEvent.Subscribe(this, &GameOverSummary::OnGameOver);
}

void GameOverSummary::OnDisable() {
    GameProgress::RoundChangedEvent.Unsubscribe(this, &GameOverSummary::OnRoundChanged);
    AlongZMover::GameOverEvent.Unsubscribe(this, &GameOverSummary::OnGameOver);
}

void GameOverSummary::Start() {
    // After the session controller's start-up (it comes first in the scene): the loaded best.
    if (_progress != nullptr) {
        _bestAtStart = _progress->BestRound();
    }
}

void GameOverSummary::OnRoundChanged(int value) {
    if (value == 1 && _progress != nullptr) {
        // A new game begins; a new game keeps the best round.
        _bestAtStart = _progress->BestRound();
        _told = false;
        if (_newBest != nullptr) {
            _newBest->SetActive(false);
        }
    }
}

void GameOverSummary::OnGameOver() {
    if (_told || _progress == nullptr) {
        return;
    }
    _told = true;
    // AddRound raises BestRound during play, so the stored start value is needed here: from a best
    // of 12, reaching 13 gives 13 > 12, while ending at 12 gives false.
    const bool newBest = _progress->BestRound() > _bestAtStart;
    if (_roundText != nullptr) {
        _roundText->SetText("Round " + std::to_string(_progress->Round()));
    }
    if (_bestRoundText != nullptr) {
        _bestRoundText->SetText("Best round " + std::to_string(_progress->BestRound()));
    }
    if (_newBest != nullptr) {
        _newBest->SetActive(newBest);
    }
    if (_audioSource != nullptr) {
        AudioClip* clip = newBest ? _newBestClip : _gameOverClip;
        if (clip != nullptr) {
            _audioSource->PlayOneShot(clip);
        }
    }
}

}  // namespace volley
