/*
 * Turns the quoted includes of a source tree into a sorted list and judges that list in two
 * independent ways. One reduces each path to a folder, builds a graph of folder-to-folder edges
 * and searches it depth first for a circle. The other tests each include by itself against a chain
 * of path-prefix rules. Nothing is kept between calls: the list from ReadIncludes is the only
 * link, and its order decides which circle and which example include are reported. The folder
 * tests compare text, so paths must be relative to the root and use forward slashes.
 */
#include "layering/include_graph.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <set>

namespace volley::layering {
namespace fs = std::filesystem;

namespace {

// The length test comes first so that the index of the slash stays in range. The slash itself
// stops a mere name prefix from matching: "platform/glx/a.h" is not under "platform/gl", and a
// folder is not under itself.
bool Under(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

bool UnderAny(const std::string& path, const std::vector<std::string>& folders) {
    return std::any_of(folders.begin(), folders.end(), [&](const std::string& f) { return Under(path, f); });
}

// platform/gl counts as a back end here, which keeps the rest of the engine layer from including
// it; LayeringViolations then exempts it as a target for the other back ends.
const std::vector<std::string> kBackEnds = {"platform/desktop", "platform/web", "platform/headless",
                                            "platform/gl"};
const std::vector<std::string> kGame = {"game", "save", "settings", "analytics", "diagnostics"};

}  // namespace

std::vector<Include> ReadIncludes(const fs::path& root, const std::vector<std::string>& topFolders) {
    static const std::regex directive(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> includes;
    for (const std::string& top : topFolders) {
        // A top folder that does not exist is skipped, because the recursive iterator would throw
        // on it. A wrong root therefore gives an empty list, not an error.
        if (!fs::is_directory(root / top)) {
            continue;
        }
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) {
                continue;
            }
            const std::string file = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::smatch match;
            for (std::string line; std::getline(in, line);) {
                // The name is looked up from the root only, so a header named relative to its
                // includer's own folder, or one outside the tree, is dropped.
                if (std::regex_search(line, match, directive) && fs::is_regular_file(root / match[1].str())) {
                    includes.push_back(Include{file, match[1].str()});
                }
            }
        }
    }
    // Directory iteration has no specified order; sorting makes FindCycle keep the same example
    // include and report the same circle on every run.
    std::sort(includes.begin(), includes.end(), [](const Include& a, const Include& b) {
        return std::tie(a.file, a.header) < std::tie(b.file, b.header);
    });
    return includes;
}

std::string FolderOf(const std::string& file, int depth) {
    const std::string folder = fs::path(file).parent_path().generic_string();
    if (depth <= 0) {
        return folder;
    }
    std::size_t end = 0;
    // Each pass moves to the next slash. For "platform/services/haptics" at depth 2, end goes 8,
    // then 17, and the cut leaves "platform/services". A folder with fewer components runs into
    // npos and is returned whole.
    for (int i = 0; i < depth && end != std::string::npos; ++i) {
        end = folder.find('/', end == 0 ? 0 : end + 1);
    }
    return end == std::string::npos ? folder : folder.substr(0, end);
}

std::optional<Cycle> FindCycle(const std::vector<Include>& includes, int depth) {
    // The first include from each folder to each other one, in a stable order.
    std::map<std::string, std::map<std::string, Include>> edges;
    for (const Include& include : includes) {
        const std::string from = FolderOf(include.file, depth);
        const std::string to = FolderOf(include.header, depth);
        if (from != to) {
            // emplace leaves an existing entry alone, so the first include in list order stands
            // for the edge.
            edges[from].emplace(to, include);
        }
    }
    // Depth-first search; a folder on the current path met again closes a circle.
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::optional<Cycle> found;
    std::function<void(const std::string&)> visit = [&](const std::string& folder) {
        state[folder] = 1;
        path.push_back(folder);
        // The lookup adds an empty entry for a folder that includes nothing. That is harmless to
        // the loops still running further up the recursion, since inserting into a std::map
        // invalidates no iterators.
        for (const auto& [next, include] : edges[folder]) {
            if (found) {
                break;
            }
            // State 1 means next is still on the path, so the find succeeds and the circle is the
            // path from there on. With the path a, b, c and next equal to a, folders becomes a, b,
            // c, a.
            if (state[next] == 1) {
                Cycle cycle;
                const auto start = std::find(path.begin(), path.end(), next);
                cycle.folders.assign(start, path.end());
                cycle.folders.push_back(next);
                for (std::size_t i = 0; i + 1 < cycle.folders.size(); ++i) {
                    // at() finds each pair: neighbours on the path are joined by an edge the
                    // search followed, and the last pair by the edge in hand.
                    cycle.steps.push_back(edges[cycle.folders[i]].at(cycle.folders[i + 1]));
                }
                found = cycle;
            } else if (state[next] == 0) {
                visit(next);
            }
        }
        path.pop_back();
        state[folder] = 2;
    };
    // The starting folders are copied first because visit adds entries to edges as it goes.
    std::vector<std::string> folders;
    for (const auto& [folder, targets] : edges) {
        folders.push_back(folder);
    }
    for (const std::string& folder : folders) {
        if (!found && state[folder] == 0) {
            visit(folder);
        }
    }
    return found;
}

std::vector<Violation> LayeringViolations(const std::vector<Include>& includes) {
    std::vector<Violation> violations;
    for (const Include& include : includes) {
        const std::string& from = include.file;
        const std::string& to = include.header;
        // The branches form one chain, so an include is reported at most once, under the first
        // rule it breaks.
        if (Under(from, "platform") && !Under(to, "platform")) {
            violations.push_back({include, "the engine layer (platform/) includes nothing outside it"});
        } else if (UnderAny(to, kBackEnds) && !Under(from, "app") && !UnderAny(from, kBackEnds)) {
            // Comparing at depth 2 lets a back end include its own files, also across its
            // subfolders.
            violations.push_back({include, "only the program (app/) chooses a back end"});
        } else if (UnderAny(to, kBackEnds) && UnderAny(from, kBackEnds) && !Under(to, "platform/gl") &&
                   FolderOf(from, 2) != FolderOf(to, 2)) {
            violations.push_back({include, "a back end includes no other back end than the shared renderer"});
        } else if (UnderAny(from, kGame) && Under(to, "app")) {
            violations.push_back({include, "the game's libraries include nothing of the program (app/)"});
        }
    }
    return violations;
}

std::string Describe(const Cycle& cycle) {
    std::string text;
    // There is one step fewer than there are folders, so i + 1 stays in range; an empty cycle
    // gives an empty text.
    for (std::size_t i = 0; i < cycle.steps.size(); ++i) {
        text += cycle.folders[i] + " -> " + cycle.folders[i + 1] + " (" + cycle.steps[i].file + " includes " +
                cycle.steps[i].header + ")\n";
    }
    return text;
}

}  // namespace volley::layering
