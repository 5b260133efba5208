/*
 * Keeps running totals by listening to two events and by watching the game-over view between
 * frames. The round event is global and stays subscribed for the object's whole life, while the
 * volley event belongs to a scene's launcher and must be followed from scene to scene. AfterFrame
 * does that following, so it has to run each frame.
 */
#include "app/core/run_stats.h"

#include "app/core/game_view.h"
#include "game/balls/balls_spawner.h"
#include "game/core/game_logic_events.h"
#include "platform/scene/engine.h"

namespace volley {

RunStats::RunStats() {
    _roundToken = GameLogicEvents::RoundComplitedEvent.Subscribe([this](int, int) { ++roundsCompleted; });
}

RunStats::~RunStats() {
    GameLogicEvents::RoundComplitedEvent.Unsubscribe(_roundToken);
    Detach();
}

// Must run while the launcher is still alive. Clearing the pointer makes a second call, such as
// the destructor's, do nothing.
void RunStats::Detach() {
    if (_launcher != nullptr) {
        _launcher->ShotOffAllBallsEvent.Unsubscribe(this, &RunStats::OnShotOffAllBalls);
        _launcher = nullptr;
    }
}

void RunStats::OnShotOffAllBalls() {
    ++volleys;
}

void RunStats::AfterFrame(Engine& engine) {
    if (!engine.HasScene()) {
        // The launcher went away with its scene, so the pointer is dropped without touching it.
        _launcher = nullptr;
        return;
    }
    const GameView view = GameView::Of(engine.scene());
    // A reload destroyed the old launcher with its event: subscribe to the new one.
    if (engine.reloads() != _launcherReloads || view.launcher != _launcher) {
        // Unsubscribing is only valid within the same scene. After a reload the old pointer
        // dangles, and a new launcher might even sit at the same address, which is why the reload
        // count is compared as well.
        if (engine.reloads() == _launcherReloads && _launcher != nullptr) {
            _launcher->ShotOffAllBallsEvent.Unsubscribe(this, &RunStats::OnShotOffAllBalls);
        }
        _launcher = view.launcher;
        _launcherReloads = engine.reloads();
        if (_launcher != nullptr) {
            _launcher->ShotOffAllBallsEvent.Subscribe(this, &RunStats::OnShotOffAllBalls);
        }
    }
    const bool shown = view.GameOverVisible();
    // Counts only the change from hidden to shown: a view visible for 200 frames adds one.
    if (shown && !_gameOverShown) {
        ++gameOvers;
    }
    _gameOverShown = shown;
}

}  // namespace volley
