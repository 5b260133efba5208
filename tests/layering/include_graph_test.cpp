// The source tree keeps its layering: no two folders include each other, directly or in a circle, and no
// include goes against the layers. Both rules are checked on the tree itself and, to show that the check
// sees what it should, on small trees made for the purpose.
#include "layering/include_graph.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "support/temp_folder.h"

namespace volley::layering {
namespace {

// The small trees below are read with this same list, so their files must sit under one of these
// names to be seen; names a tree lacks are skipped.
const std::vector<std::string> kTopFolders = {"platform",  "game",        "save", "settings",
                                              "analytics", "diagnostics", "app"};

// Folder cuts at which a circle counts: every folder on its own, and the folders of the engine layer with
// their subfolders as one (platform/services/haptics belongs to platform/services).
constexpr int kDepths[] = {0, 2};

TEST(IncludeGraph, TheSourceTreeHasNoCircleBetweenFoldersAndNoIncludeAgainstTheLayers) {
    const std::vector<Include> includes = ReadIncludes(VOLLEY_SOURCE_DIR, kTopFolders);
    // ReadIncludes passes silently over folders it cannot find, so a wrong source path would yield
    // an empty list and every check below would pass on nothing. The lower bound rules that out.
    ASSERT_GT(includes.size(), 100u) << "the tree was not read";
    for (const int depth : kDepths) {
        const std::optional<Cycle> cycle = FindCycle(includes, depth);
        EXPECT_FALSE(cycle.has_value()) << "folders in a circle:\n" << (cycle ? Describe(*cycle) : "");
    }
    // ADD_FAILURE does not end the test, so one run lists all violations and not just the first.
    for (const Violation& violation : LayeringViolations(includes)) {
        ADD_FAILURE() << violation.include.file << " includes " << violation.include.header << ": "
                      << violation.rule;
    }
}

// Writes files of a small tree: path -> the headers it includes.
void WriteTree(const std::filesystem::path& root,
               const std::map<std::string, std::vector<std::string>>& files) {
    for (const auto& [path, headers] : files) {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream out(root / path);
        out << "#pragma once\n";
        for (const std::string& header : headers) {
            // The angle-bracket line is there to be ignored: the reader's pattern accepts only
            // quoted names, so it must add no edge.
            out << "#include \"" << header << "\"\n#include <vector>\n";
        }
    }
}

// Each case goes through real files, so the reader and the search are tested together. Headers
// with an empty include list still need their entry: ReadIncludes keeps an include only if the
// named file exists, and without "game/c/c.h" on disk the edge from game/b to game/c would vanish.
TEST(IncludeGraph, FindsACircleOfFoldersAtTheDepthWhereItCloses) {
    struct Case {
        const char* what;
        std::map<std::string, std::vector<std::string>> files;
        int depth;
        std::vector<std::string> circle;  // empty: none
    };
    // The last two cases share one tree. At depth 2 platform/services/tween folds into
    // platform/services, which then includes platform/scene and is included by it. At depth 0 the
    // chain runs from tween to scene to services and stops there, so there is no circle.
    const std::vector<Case> cases = {
        {"a straight line of folders",
         {{"game/a/a.h", {"game/b/b.h"}}, {"game/b/b.h", {"platform/core/c.h"}}, {"platform/core/c.h", {}}},
         0,
         {}},
        {"three folders in a circle",
         {{"game/a/a.h", {"game/b/b.h"}},
          {"game/b/b.h", {"game/c/c.h"}},
          {"game/c/c.cpp", {"game/a/a.h"}},
          {"game/c/c.h", {}}},
         0,
         {"game/a", "game/b", "game/c", "game/a"}},
        {"a folder and its parent",
         {{"app/main.cpp", {"app/balance/b.h"}}, {"app/balance/b.h", {"app/setup.h"}}, {"app/setup.h", {}}},
         0,
         {"app", "app/balance", "app"}},
        {"a subfolder that includes the folder that includes its parent",
         {{"platform/scene/s.cpp", {"platform/services/p.h"}},
          {"platform/services/tween/t.h", {"platform/scene/s.h"}},
          {"platform/services/p.h", {}},
          {"platform/scene/s.h", {}}},
         2,
         {"platform/scene", "platform/services", "platform/scene"}},
        {"the same tree, folder by folder",
         {{"platform/scene/s.cpp", {"platform/services/p.h"}},
          {"platform/services/tween/t.h", {"platform/scene/s.h"}},
          {"platform/services/p.h", {}},
          {"platform/scene/s.h", {}}},
         0,
         {}},
    };
    for (const Case& c : cases) {
        const test_support::TempFolder root("volley-include-graph");
        WriteTree(root.path(), c.files);
        const std::optional<Cycle> cycle = FindCycle(ReadIncludes(root.path(), kTopFolders), c.depth);
        if (c.circle.empty()) {
            EXPECT_FALSE(cycle.has_value()) << c.what << ":\n" << (cycle ? Describe(*cycle) : "");
            // The checks below dereference the cycle, which a case without a circle does not have.
            continue;
        }
        ASSERT_TRUE(cycle.has_value()) << c.what;
        // The exact order can be expected because the search starts from folders in map order. The
        // circle of three is entered at "game/a", the alphabetically first, and so begins and ends
        // with it.
        EXPECT_EQ(cycle->folders, c.circle) << c.what;
        EXPECT_EQ(cycle->steps.size(), c.circle.size() - 1) << c.what;
    }
}

// The pairs are handed over as plain text and no files are written, since LayeringViolations looks
// only at the paths.
TEST(IncludeGraph, NamesEachIncludeAgainstTheLayers) {
    struct Case {
        const char* file;
        const char* header;
        bool allowed;
    };
    // The exemption of platform/gl holds for the included side only: desktop may include gl, but
    // gl may not include desktop. A file under app passes the back-end rule by its own folder and
    // is in none of the lists the later rules look for.
    const std::vector<Case> cases = {
        {"game/balls/ball.cpp", "platform/scene/component.h", true},
        {"game/balls/ball.cpp", "platform/desktop/sdl_window.h", false},
        {"save/save_game.cpp", "platform/headless/scripted_input.h", false},
        {"settings/settings.cpp", "app/core/game_setup.h", false},
        {"platform/render/camera.cpp", "game/balls/ball.h", false},
        {"platform/headless/recorder.cpp", "game/board/cube.h", false},
        {"platform/scene/engine.cpp", "app/core/run_options.h", false},
        {"platform/scene/engine.cpp", "platform/gl/gl_api.h", false},
        {"platform/desktop/sdl_window.cpp", "platform/gl/gl_renderer.h", true},
        {"platform/web/web_page.cpp", "platform/desktop/sdl_window.h", false},
        {"platform/gl/gl_renderer.cpp", "platform/desktop/sdl_window.h", false},
        {"app/main.cpp", "platform/desktop/sdl_window.h", true},
        {"app/web/web_game.cpp", "platform/web/web_page.h", true},
    };
    for (const Case& c : cases) {
        // With a list of one include, an empty result means exactly that this pair is allowed.
        const std::vector<Violation> violations = LayeringViolations({Include{c.file, c.header}});
        EXPECT_EQ(violations.empty(), c.allowed) << c.file << " -> " << c.header;
    }
}

}  // namespace
}  // namespace volley::layering
