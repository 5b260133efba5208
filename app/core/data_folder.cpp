/*
 * Locates the folder by testing candidates for the default scene file. A chosen folder is the only
 * candidate when given; otherwise the candidate is worked out from the running executable's own
 * path. Either way the result carries the place that was tried, so a failure can be reported.
 */
#include "app/core/data_folder.h"

#include <filesystem>
#include <system_error>

namespace volley {
namespace {

namespace fs = std::filesystem;

// The folder holds data when it has the default scene.
bool HoldsData(const fs::path& folder) {
    // With the error_code overload a missing or unreadable folder yields false instead of an
    // exception.
    std::error_code error;
    return fs::is_regular_file(folder / "scenes" / "main.json", error);
}

std::optional<fs::path> ExecutableFolder() {
    std::error_code error;
    // On Linux this link names the running executable, so the result does not depend on the
    // working directory.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error || self.empty()) {
        return std::nullopt;
    }
    return self.parent_path();
}

}  // namespace

std::string DefaultScenePath(const std::string& dataFolder) {
    return (fs::path(dataFolder) / "scenes" / "main.json").string();
}

DataFolder FindDataFolder(const std::optional<std::string>& chosen) {
    if (chosen) {
        const fs::path folder = fs::absolute(*chosen).lexically_normal();
        if (!chosen->empty() && HoldsData(folder)) {
            return DataFolder{folder.string(), folder.string()};
        }
        // There is no fall back to the installed folder when the chosen one lacks the data.
        return DataFolder{std::nullopt, chosen->empty() ? std::string("\"\"") : folder.string()};
    }
    const std::optional<fs::path> bin = ExecutableFolder();
    if (!bin) {
        return DataFolder{std::nullopt, "../share/volley beside the program (its place is unknown)"};
    }
    // For a program in /opt/game/bin this gives /opt/game/share/volley; the ".." is resolved on
    // the text alone.
    const fs::path folder = (*bin / ".." / "share" / "volley").lexically_normal();
    if (HoldsData(folder)) {
        return DataFolder{folder.string(), folder.string()};
    }
    return DataFolder{std::nullopt, folder.string()};
}

}  // namespace volley
