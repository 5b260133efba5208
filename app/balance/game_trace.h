#pragma once
// Records, game by game, what a balance report needs: per round the balls of the volley, the health on
// the field when it left, the damage it dealt and the pickups and bombs it set off; per game the final
// round, the kinds of the items that crossed the finish line, and the pickups and bombs left on the field
// when it ended. A game still running when the run stops is recorded as unfinished.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/event.h"

namespace volley {

class Engine;
class Item;

struct TracedRound {
    int round = 0;
    int balls = 0;
    long long fieldHealth = 0;  // on the field when the volley left
    long long damage = 0;
    int pickups = 0;
    int bombs = 0;
};

struct TracedGame {
    int finalRound = 0;
    bool finished = false;               // ended by a game over (not by the end of the run)
    std::map<std::string, int> endedBy;  // kinds of the items that crossed the line, and how many
    int pickupsCollected = 0;
    int pickupsMissed = 0;  // left on the field at the end, those that crossed included
    int bombsSetOff = 0;
    int bombsMissed = 0;
    std::vector<TracedRound> rounds;
};

// One game as the trace file holds it, and back; false when `json` is not such a game.
nlohmann::ordered_json TracedGameJson(const TracedGame& game);
bool ReadTracedGameJson(const nlohmann::ordered_json& json, TracedGame& game);

class GameTrace {
  public:
    GameTrace();
    ~GameTrace();
    GameTrace(const GameTrace&) = delete;
    GameTrace& operator=(const GameTrace&) = delete;

    // After every frame.
    void AfterFrame(Engine& engine);
    // At the end of the run: the game under way, if it has begun, is kept as unfinished.
    void Finish(Engine& engine);

    const std::vector<TracedGame>& games() const { return _games; }
    // {"games": [...]} with one object per game (see balance_data.h for the keys).
    std::string ToJson() const;

  private:
    void CloseVolley();
    void EndGame(Engine& engine, bool finished);

    SubscriptionToken _roundToken, _damageToken, _pickupToken, _bombToken, _gameOverToken;
    std::vector<TracedGame> _games;
    TracedGame _current;
    bool _volleyOpen = false;
    TracedRound _volley;
    bool _gameOverShown = false;
    std::set<const Item*> _crossed;
    std::map<std::string, int> _crossedKinds;
    Engine* _engine = nullptr;
};

}  // namespace volley
