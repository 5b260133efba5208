/*
 * Gathers the figures of each volley and each game from the game's events and from a look at the
 * scene after every frame, and turns finished records into JSON and back. AfterFrame opens a
 * volley when a ball waits to be shot, the event handlers add to it, and the end of the round
 * closes it into the current game. The first frame that shows the game over moves that game to the
 * list. Finish has to come after the last frame and before ToJson, or the game under way is left
 * out.
 */
#include "app/balance/game_trace.h"

#include <nlohmann/json.hpp>

#include "app/core/game_view.h"
#include "game/balls/balls_spawner.h"
#include "game/board/along_z_mover.h"
#include "game/board/bomb.h"
#include "game/board/cube.h"
#include "game/board/items_generator.h"
#include "game/board/pickupable_ball.h"
#include "game/core/game_logic_events.h"
#include "game/session/game_logic.h"
#include "game/session/game_progress.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace volley {
namespace {

// A crossing item stands at the finish line; allow for the float steps that brought it there.
constexpr float CrossedZ = AlongZMover::FinishLineZ + 1e-4f;

// Only cubes count: the health of other kinds of item is left out of the sum.
long long FieldHealth(const GameView& view) {
    long long health = 0;
    for (Item* item : view.generator->GetActiveItemsList()) {
        if (dynamic_cast<Cube*>(item) != nullptr) {
            health += item->GetData().Health;
        }
    }
    return health;
}

}  // namespace

// The handlers hold `this`, so the object must stay where it is while subscribed; that is why it
// cannot be copied and why the destructor takes back all five subscriptions.
GameTrace::GameTrace() {
    _roundToken = GameLogicEvents::RoundComplitedEvent.Subscribe([this](int, int) { CloseVolley(); });
    _damageToken = Cube::AddingScoreEvent.Subscribe([this](int points) { _volley.damage += points; });
    // The volley's count is wiped when the next volley opens but the game's is not, so a pickup
    // taken between volleys shows in the game's total and in no round.
    _pickupToken = PickupableBall::PickedUpBallEvent.Subscribe([this] {
        ++_volley.pickups;
        ++_current.pickupsCollected;
    });
    _bombToken = Bomb::BombExplodedEvent.Subscribe([this](Vector3) {
        ++_volley.bombs;
        ++_current.bombsSetOff;
    });
    // Raised once for every item whose step ended on the line; the items standing there are the ones.
    _gameOverToken = AlongZMover::GameOverEvent.Subscribe([this] {
        // The event brings no engine with it, so the one kept by the last AfterFrame is used;
        // before the first frame there is none and nothing is counted.
        if (_engine == nullptr || !_engine->HasScene()) {
            return;
        }
        const GameView view = GameView::Of(_engine->scene());
        if (view.generator == nullptr) {
            return;
        }
        for (Item* item : view.generator->GetActiveItemsList()) {
            const ItemData data = item->GetData();
            // When three items cross, the event comes three times and each time the whole field is
            // walked; the set of items seen keeps each from being counted more than once.
            if (data.Position.z <= CrossedZ && _crossed.insert(item).second) {
                ++_crossedKinds[std::string(ItemTypeName(data.Type))];
            }
        }
    });
}

GameTrace::~GameTrace() {
    GameLogicEvents::RoundComplitedEvent.Unsubscribe(_roundToken);
    Cube::AddingScoreEvent.Unsubscribe(_damageToken);
    PickupableBall::PickedUpBallEvent.Unsubscribe(_pickupToken);
    Bomb::BombExplodedEvent.Unsubscribe(_bombToken);
    AlongZMover::GameOverEvent.Unsubscribe(_gameOverToken);
}

// Both the end of a round and the end of a game come here. With no volley open nothing is added,
// so a second call in a row leaves the rounds as they are.
void GameTrace::CloseVolley() {
    if (_volleyOpen) {
        _current.rounds.push_back(_volley);
    }
    _volleyOpen = false;
    _volley = TracedRound{};
}

void GameTrace::AfterFrame(Engine& engine) {
    // Kept before the checks below, as the game over handler needs the engine even when this frame
    // has nothing to record.
    _engine = &engine;
    if (!engine.HasScene()) {
        return;
    }
    const GameView view = GameView::Of(engine.scene());
    if (view.launcher == nullptr || view.logic == nullptr || view.progress == nullptr ||
        view.generator == nullptr) {
        return;
    }
    const bool shown = view.GameOverVisible();
    // The game over may stay visible for many frames; only the change from hidden to shown ends a
    // game, so it is recorded once.
    if (shown && !_gameOverShown) {
        EndGame(engine, true);
    }
    _gameOverShown = shown;
    const bool waiting = view.launcher->currentBall() != nullptr && !view.launcher->IsShooting() &&
                         !view.logic->IsRunningNewRound();
    // As `_volleyOpen` stays set until the round ends, the figures are those of the first frame in
    // which the ball waits. A volley opened while the game over shows would be carried into the
    // next game, hence the last condition.
    if (waiting && !_volleyOpen && !shown) {
        // Damage and pickups between volleys (none in play) are not a volley's.
        _volley = TracedRound{};
        _volley.round = view.progress->Round();
        _volley.balls = view.progress->BallsCount();
        _volley.fieldHealth = FieldHealth(view);
        _volleyOpen = true;
    }
}

void GameTrace::EndGame(Engine& engine, bool finished) {
    const GameView view = GameView::Of(engine.scene());
    // The last volley must be in the current game's rounds before that game is moved to the list
    // below.
    CloseVolley();
    _current.finished = finished;
    _current.finalRound = view.progress != nullptr ? view.progress->Round() : 0;
    _current.endedBy = _crossedKinds;
    if (view.generator != nullptr) {
        for (Item* item : view.generator->GetActiveItemsList()) {
            if (dynamic_cast<PickupableBall*>(item) != nullptr) {
                ++_current.pickupsMissed;
            } else if (dynamic_cast<Bomb*>(item) != nullptr) {
                ++_current.bombsMissed;
            }
        }
    }
    _games.push_back(std::move(_current));
    _current = TracedGame{};
    // Cleared for the next game, whose items may be given the addresses of old ones and would then
    // be taken as already counted.
    _crossed.clear();
    _crossedKinds.clear();
}

void GameTrace::Finish(Engine& engine) {
    // After a game over with no new volley both conditions are false, so no empty game is added
    // behind the finished one.
    if (engine.HasScene() && (!_current.rounds.empty() || _volleyOpen)) {
        EndGame(engine, false);
    }
}

nlohmann::ordered_json TracedGameJson(const TracedGame& game) {
    nlohmann::ordered_json rounds = nlohmann::ordered_json::array();
    for (const TracedRound& r : game.rounds) {
        // A round is an array without keys, so its order is the format and ReadTracedGameJson must
        // match it: round 3 with 12 balls, 40 health, 25 damage, 1 pickup and no bomb is
        // [3,12,40,25,1,0].
        rounds.push_back({r.round, r.balls, r.fieldHealth, r.damage, r.pickups, r.bombs});
    }
    nlohmann::ordered_json endedBy = nlohmann::ordered_json::object();
    for (const auto& [kind, count] : game.endedBy) {
        endedBy[kind] = count;
    }
    return {{"finalRound", game.finalRound},
            {"finished", game.finished},
            {"endedBy", endedBy},
            {"pickupsCollected", game.pickupsCollected},
            {"pickupsMissed", game.pickupsMissed},
            {"bombsSetOff", game.bombsSetOff},
            {"bombsMissed", game.bombsMissed},
            {"rounds", rounds}};
}

bool ReadTracedGameJson(const nlohmann::ordered_json& json, TracedGame& game) {
    if (!json.is_object()) {
        return false;
    }
    try {
        // Filled apart and moved out only at the end, so `game` is untouched when reading fails
        // half way.
        TracedGame read;
        // A key that is absent gives its default, so {} reads as a game of zeros; a value of the
        // wrong type, or a round with fewer than six entries, throws and gives false.
        read.finalRound = json.value("finalRound", 0);
        read.finished = json.value("finished", false);
        read.endedBy = json.value("endedBy", std::map<std::string, int>{});
        read.pickupsCollected = json.value("pickupsCollected", 0);
        read.pickupsMissed = json.value("pickupsMissed", 0);
        read.bombsSetOff = json.value("bombsSetOff", 0);
        read.bombsMissed = json.value("bombsMissed", 0);
        for (const nlohmann::ordered_json& r : json.value("rounds", nlohmann::ordered_json::array())) {
            read.rounds.push_back(TracedRound{r.at(0).get<int>(), r.at(1).get<int>(),
                                              r.at(2).get<long long>(), r.at(3).get<long long>(),
                                              r.at(4).get<int>(), r.at(5).get<int>()});
        }
        game = std::move(read);
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

std::string GameTrace::ToJson() const {
    nlohmann::ordered_json games = nlohmann::ordered_json::array();
    for (const TracedGame& game : _games) {
        games.push_back(TracedGameJson(game));
    }
    return nlohmann::ordered_json{{"games", games}}.dump() + "\n";
}

}  // namespace volley
