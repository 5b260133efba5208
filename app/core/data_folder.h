#pragma once
// Finds the game's data folder (scenes and assets). An installed game keeps it in ../share/volley beside
// its bin/ folder; the build tree has the same layout (build/<preset>/share/volley links to the sources),
// so one rule serves both and no path of the machine that built the game is compiled in.
#include <optional>
#include <string>

namespace volley {

struct DataFolder {
    std::optional<std::string> path;  // none: not found
    std::string looked;               // where it looked, for the message
};

// `chosen` (from --assets) wins and must hold the data; otherwise the folder beside the executable.
DataFolder FindDataFolder(const std::optional<std::string>& chosen);
// The default scene description in a data folder.
std::string DefaultScenePath(const std::string& dataFolder);

}  // namespace volley
