// Opening a URL hands it to the desktop's opener as one argument, never through a shell.
#include "platform/services/url_opener.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace volley {
namespace {

// The list of opened URLs is static, so it is cleared first; entries left by an earlier test would
// spoil the count.
TEST(UrlOpener, HeadlessRunsOnlyRecordTheUrl) {
    Application::ClearOpenedUrls();
    Application::OpenURL("market://details?id=com.volley.bricks");
    ASSERT_EQ(Application::OpenedUrls().size(), 1u);
    EXPECT_EQ(Application::OpenedUrls()[0], "market://details?id=com.volley.bricks");
}

TEST(UrlOpener, TheDesktopOpenerGetsTheUrlAsOneArgumentThatNoShellReads) {
    const test_support::TempFolder temp("volley-url");
    const std::filesystem::path& dir = temp.path();
    const std::filesystem::path argsFile = dir / "args";
    const std::filesystem::path marker = dir / "pwned";
    {
        // A stand-in opener that writes each argument it gets on a line of its own.
        std::ofstream opener(dir / "xdg-open");
        // The quoted "$@" keeps arguments whole, so a URL split into words would show as several
        // lines.
        opener << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << argsFile.string()
               << "'\n";
    }
    chmod((dir / "xdg-open").c_str(), 0755);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    // A shell reading this would run touch and create the marker, and would replace $(id) and `id`
    // by their output.
    const std::string url = "market://details?id=x; touch " + marker.string() + " $(id) `id` & echo";
    Application::SetUrlOpenerMode(true);
    Application::OpenURL(url);
    Application::SetUrlOpenerMode(false);
    setenv("PATH", oldPath.c_str(), 1);

    std::string written;
    // OpenURL may return before the opener has written its file, so the test polls for up to two
    // seconds, 200 waits of 10 ms.
    for (int i = 0; i < 200 && written.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream args(argsFile);
        std::stringstream text;
        text << args.rdbuf();
        written = text.str();
    }
    EXPECT_EQ(written, url + "\n");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace volley
