#pragma once
// The built-in players of headless runs by name, for `--player` and the balance command: the simple player
// (app/core/autoplayer.h) and the planning player (planning_player.h). They live beside the planner, the
// one of them that knows most.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/core/autoplayer.h"

namespace volley {

// The names `--player` takes, the default first.
const std::vector<std::string>& AutoplayerNames();
// A player by name; nothing for an unknown name.
std::unique_ptr<Autoplayer> MakeAutoplayer(const std::string& name, std::uint64_t seed);

}  // namespace volley
