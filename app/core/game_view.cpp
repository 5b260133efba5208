/*
 * Gathers pointers to the main game components of a scene and answers simple questions from them.
 * Of() fills the view by searching and keeps the last begun scene's result in function statics
 * shared by all callers. The queries accept a view with missing parts.
 */
#include "app/core/game_view.h"

#include "game/balls/ball.h"
#include "game/balls/balls_spawner.h"
#include "game/board/items_generator.h"
#include "game/session/game_logic.h"
#include "game/session/game_progress.h"
#include "game/session/pause_panel.h"
#include "game/session/ui_viewer_game.h"
#include "game/session/ui_viewer_game_over.h"

namespace volley {

GameView GameView::Of(Scene& scene) {
    // The runner, the autoplayer and the statistics ask every frame; searching costs a type test of
    // every component of the scene each time.
    static std::uint64_t cachedScene = 0;
    static GameView cached;
    // The serial identifies the scene rather than its address, which a later scene could reuse.
    // Asking about a different begun scene replaces the single cached view.
    if (scene.begun() && scene.serial() == cachedScene) {
        return cached;
    }
    GameView view;
    view.progress = scene.FindComponent<GameProgress>();
    view.logic = scene.FindComponent<GameLogic>();
    view.launcher = scene.FindComponent<BallsSpawner>();
    view.generator = scene.FindComponent<ItemsGenerator>();
    view.hud = scene.FindComponent<UIViewerGame>();
    view.gameOver = scene.FindComponent<UIViewerGameOver>();
    view.pausePanel = scene.FindComponent<PausePanel>();
    // A view of a scene that has not begun is never stored, since parts absent now may still be
    // added by loading.
    if (scene.begun()) {
        cachedScene = scene.serial();
        cached = view;
    }
    return view;
}

bool GameView::GameOverVisible() const {
    return gameOver != nullptr && gameOver->IsActive();
}

// Uses the state in the hierarchy, so a panel under an inactive parent counts as hidden.
bool GameView::PausePanelVisible() const {
    return pausePanel != nullptr && pausePanel->gameObject()->activeInHierarchy();
}

int GameView::BallsInFlight(Scene& scene) const {
    int count = 0;
    const Ball* waiting = launcher != nullptr ? launcher->currentBall() : nullptr;
    for (Ball* ball : scene.FindComponents<Ball>()) {
        // With five active balls, one waiting at the launcher and one a template, the count is 3.
        // Without a launcher, waiting is null and excludes nothing.
        if (ball != waiting && ball->gameObject()->activeInHierarchy() && !ball->gameObject()->IsTemplate()) {
            ++count;
        }
    }
    return count;
}

}  // namespace volley
