/*
 * Turns three static game events into calls on two views, so the code raising them needs no
 * pointer to a view. The handlers keep no state and run only between OnEnable and OnDisable.
 */
#include "game/session/ui_manager.h"

#include "game/balls/balls_spawner.h"
#include "game/board/along_z_mover.h"
#include "game/core/game_logic_events.h"
#include "game/session/ui_viewer_game.h"
#include "game/session/ui_viewer_game_over.h"
#include "platform/core/assert.h"

namespace volley {

void UIManager::OnEnable() {
    GameLogicEvents::ShowingBackToFinishButtonEvent.Subscribe(this, &UIManager::OnShowingBackToFinishButton);
    BallsSpawner::AllBallsRetunedEvent.Subscribe(this, &UIManager::OnAllBallsRetuned);
    AlongZMover::GameOverEvent.Subscribe(this, &UIManager::OnGameOver);
}

// Mirrors OnEnable pair by pair: the events are static and can outlive this component, so a
// subscription left behind would call into a destroyed object.
void UIManager::OnDisable() {
    GameLogicEvents::ShowingBackToFinishButtonEvent.Unsubscribe(this,
                                                                &UIManager::OnShowingBackToFinishButton);
    BallsSpawner::AllBallsRetunedEvent.Unsubscribe(this, &UIManager::OnAllBallsRetuned);
    AlongZMover::GameOverEvent.Unsubscribe(this, &UIManager::OnGameOver);
}

void UIManager::OnShowingBackToFinishButton() {
    VOLLEY_ASSERT(_viewerGame != nullptr, Describe() + " has no _viewerGame");
    _viewerGame->ShowButtonBackToFinish();
}

// After a click the button has already hidden itself, so this call then repeats the hiding.
void UIManager::OnAllBallsRetuned() {
    VOLLEY_ASSERT(_viewerGame != nullptr, Describe() + " has no _viewerGame");
    _viewerGame->HideButtonBackToFinish();
}

void UIManager::OnGameOver() {
    VOLLEY_ASSERT(_viewerGameOver != nullptr, Describe() + " has no _viewerGameOver");
    _viewerGameOver->ShowView();
}

}  // namespace volley
