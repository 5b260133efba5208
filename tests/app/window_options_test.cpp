// The window's command line: a bad size or a screenshot without the window is refused with status 2;
// without a display the game says so in one line and exits 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/run_volley.h"
#include "support/temp_data_folders.h"

namespace volley {
namespace {

using test_support::RunVolley;

TEST(WindowOptions, BadSizesAndHeadlessScreenshotsAreRefused) {
    test_support::TempDataFolders folders{"volley-window-options"};
    // Each row needs at least three arguments, because the failure text reads the second and
    // third. The size rows cover a missing height, a zero width, a third part, a negative width
    // and a width that is too large.
    const std::vector<std::vector<std::string>> refused = {
        {"--headless", "--size", "540"},       {"--headless", "--size", "0x960"},
        {"--headless", "--size", "540x960x2"}, {"--headless", "--size", "-540x960"},
        {"--headless", "--size", "99999x960"}, {"--headless", "--screenshot", "shot.png"},
    };
    for (const auto& arguments : refused) {
        const auto result = RunVolley(arguments);
        EXPECT_EQ(result.status, 2) << arguments[1] << " " << arguments[2];
        EXPECT_NE(result.err.find("volley: "), std::string::npos) << result.err;
    }
    // The same headless run with a well-formed size must succeed, so the refusals above come from
    // the values and not from the option itself.
    const auto sized = RunVolley({"--headless", "--size", "540x960", "--data-dir", folders.data().string(),
                                  "--config-dir", folders.config().string()});
    EXPECT_EQ(sized.status, 0) << sized.err;
}

TEST(WindowOptions, WithoutADisplayTheGameSaysSoInOneLineAndExitsOne) {
    test_support::TempDataFolders folders{"volley-window-options"};
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // SDL can be told through this variable to use a driver that needs no display, so it is
    // cleared along with the two display variables.
    unsetenv("SDL_VIDEODRIVER");
    const auto result =
        RunVolley({"--data-dir", folders.data().string(), "--config-dir", folders.config().string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.rfind("volley: no display", 0), 0u) << result.err;
    // The first line feed must also be the last character. Empty output would pass here, since
    // both sides wrap to npos, but the prefix check above rules it out.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
}

}  // namespace
}  // namespace volley
