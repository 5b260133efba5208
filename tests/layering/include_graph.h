#pragma once
// The include graph between the source folders, and the two rules it keeps: no two folders include each
// other, directly or in a circle, and no include goes against the layering (the engine layer knows no
// game, only the program chooses a back end).
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace volley::layering {

// One `#include "..."` of a source file that names a file of the tree, as paths from the tree's root.
struct Include {
    std::string file;
    std::string header;
};

// Every such include of the .h and .cpp files below the given top folders of `root`.
std::vector<Include> ReadIncludes(const std::filesystem::path& root,
                                  const std::vector<std::string>& topFolders);

// A file's folder cut to its first `depth` components ("platform/services/haptics" at depth 2 is
// "platform/services"); depth 0 keeps the whole folder.
std::string FolderOf(const std::string& file, int depth);

// A circle of folders, first folder repeated at the end, with an include that makes each step; nothing
// when there is none. Includes within one folder do not count.
struct Cycle {
    std::vector<std::string> folders;
    std::vector<Include> steps;
};
std::optional<Cycle> FindCycle(const std::vector<Include>& includes, int depth);

// The includes against the layering, each with the rule it breaks.
struct Violation {
    Include include;
    std::string rule;
};
std::vector<Violation> LayeringViolations(const std::vector<Include>& includes);

std::string Describe(const Cycle& cycle);

}  // namespace volley::layering
