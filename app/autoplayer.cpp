/*
 * Turns the state of the game at the start of a frame into at most one action: a click on a named
 * control or a press and release queued for later frames. BeforeFrame runs down a ladder of
 * checks, and the first that applies ends the frame. Subclasses supply the aim point and the
 * recall time. Two private fields carry state between frames: one holds the player back until
 * queued input has played out, the other times the volley that is out.
 */
#include "app/autoplayer.h"

#include <limits>

#include "app/game_view.h"
#include "app/planner/planning_player.h"
#include "game/balls/balls_spawner.h"
#include "game/board/cube.h"
#include "game/board/items_generator.h"
#include "game/session/game_logic.h"
#include "platform/headless/scripted_input.h"
#include "platform/render/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/time.h"
#include "platform/ui/ui_driver.h"

namespace volley {
namespace {

// The point of the field to aim at: the lowest block, or straight ahead when the field is empty.
Vector3 Target(const GameView& view) {
    Vector3 best(3.5f, 0.0f, 6.0f);
    float lowest = std::numeric_limits<float>::max();
    if (view.generator == nullptr) {
        return best;
    }
    // Items other than Cube are passed over, so a field holding only those still gives the default
    // point. The comparison is strict, so of several blocks at the same z the first in the list
    // wins.
    for (Item* item : view.generator->GetActiveItemsList()) {
        if (dynamic_cast<Cube*>(item) == nullptr) {
            continue;
        }
        const Vector3 p = item->gameObject()->position();
        if (p.z < lowest) {
            lowest = p.z;
            best = p;
        }
    }
    return best;
}

}  // namespace

void Autoplayer::Click(Scene& scene, const std::string& name) {
    // The observer hears only of clicks that UiDriver::Click reported as done.
    if (UiDriver::Click(scene, name) && _onClick) {
        _onClick(name);
    }
}

void Autoplayer::BeforeFrame(Engine& engine, ScriptedInput& input) {
    const long long frame = Time::frameCount();
    if (frame < _busyUntilFrame) {
        return;
    }
    Scene& scene = engine.scene();
    const GameView view = GameView::Of(scene);
    if (view.PausePanelVisible()) {
        Click(scene, "ResumeButton");
        _busyUntilFrame = frame + 1;
        return;
    }
    if (view.GameOverVisible()) {
        Click(scene, "RestartButton");
        _busyUntilFrame = frame + 1;
        return;
    }
    if (view.launcher == nullptr || view.logic == nullptr) {
        return;
    }
    const bool waiting = view.launcher->currentBall() != nullptr && !view.launcher->IsShooting() &&
                         !view.logic->IsRunningNewRound();
    if (waiting) {
        _volleyStartedAt = -1.0;
        const std::optional<Vector2> point = Aim(scene, view);
        if (!point) {
            return;
        }
        // Seen in frame 10, a waiting ball gets its press in frame 11 and its release in frame 12,
        // and the player acts again in frame 13. Without that pause, frame 11 could queue a second
        // press over the first.
        input.Press(ScriptTime::Frame(frame + 1), *point);
        input.Release(ScriptTime::Frame(frame + 2), *point);
        _busyUntilFrame = frame + 3;
        return;
    }
    if (view.launcher->currentBall() == nullptr && !view.logic->IsRunningNewRound()) {
        // A negative start means the clock is not running, so the first frame with the volley out
        // only starts it.
        if (_volleyStartedAt < 0.0) {
            _volleyStartedAt = Time::time();
        } else if (Time::time() - _volleyStartedAt > RecallAfterSeconds(view)) {
            Click(scene, "BackToFinish");
            // Clearing the start gives a volley that is still out after the click a full new wait
            // before the next one.
            _volleyStartedAt = -1.0;
            _busyUntilFrame = frame + 1;
        }
    }
}

std::optional<Vector2> SimplePlayer::Aim(Scene& /*scene*/, const GameView& view) {
    Camera* camera = Camera::main();
    if (camera == nullptr) {
        return std::nullopt;
    }
    Vector3 target = Target(view);
    target.x += _random.NextFloat(-0.35f, 0.35f);
    target.y = 0.0f;
    const Vector3 screen = camera->WorldToScreenPoint(target);
    return Vector2(screen.x, screen.y);
}

const std::vector<std::string>& AutoplayerNames() {
    static const std::vector<std::string> names = {"planner", "simple"};
    return names;
}

std::unique_ptr<Autoplayer> MakeAutoplayer(const std::string& name, std::uint64_t seed) {
    if (name == "planner") {
        return std::make_unique<PlanningPlayer>(seed);
    }
    if (name == "simple") {
        return std::make_unique<SimplePlayer>(seed);
    }
    return nullptr;
}

}  // namespace volley
