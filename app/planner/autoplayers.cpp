/*
 * Offers the built-in players by name and makes one with the caller's seed. The list and the
 * factory are kept apart, so a name added to one needs its counterpart in the other.
 */
#include "app/planner/autoplayers.h"

#include "app/planner/planning_player.h"

namespace volley {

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
