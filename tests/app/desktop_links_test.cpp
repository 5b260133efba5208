// Links from the window: the store link opens the store's web page through the desktop's opener (a fake
// one on PATH here), with the address as one argument that no shell reads; a missing opener is one
// warning however often the player clicks.
#include "app/desktop_links.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/services/url_opener.h"
#include "support/log_capture.h"

namespace volley {
namespace {

class DesktopLinksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/volley-links-XXXXXX";
        dir = mkdtemp(pattern);
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        std::filesystem::remove_all(dir);
    }
    // A stand-in opener that writes each argument it gets on a line of its own, alone on PATH.
    void FakeOpener() {
        std::ofstream opener(dir / "xdg-open");
        opener << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" << (dir / "args").string()
               << "'\n";
        opener.close();
        chmod((dir / "xdg-open").c_str(), 0755);
    }
    std::string Arguments(std::size_t lines) {
        std::string text;
        for (int i = 0; i < 300; ++i) {
            std::ifstream args(dir / "args");
            std::stringstream read;
            read << args.rdbuf();
            text = read.str();
            if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return text;
    }

    std::filesystem::path dir;
    std::string oldPath;
};

TEST_F(DesktopLinksTest, TheStoreLinkOpensTheStoresWebPageAsOneArgument) {
    FakeOpener();
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    {
        DesktopLinks links;
        Application::OpenURL("market://details?id=com.volley.bricks");
        Application::OpenURL("https://example.org/a b");  // refused: a space never belongs in a link
        Application::OpenURL("file:///etc/passwd");       // refused: not a web page
        Application::OpenURL("market://details?id=x;touch$IFS" + (dir / "pwned").string());
    }
    EXPECT_EQ(Arguments(2),
              "https://play.google.com/store/apps/details?id=com.volley.bricks\n"
              "https://play.google.com/store/apps/details?id=x;touch$IFS" +
                  (dir / "pwned").string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));

    // After the window's play, links are only recorded again.
    std::filesystem::remove(dir / "args");
    Application::OpenURL("market://details?id=com.volley.bricks");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(dir / "args"));
}

TEST_F(DesktopLinksTest, AMissingOpenerIsOneWarning) {
    setenv("PATH", dir.string().c_str(), 1);  // nothing to start there
    testing::LogCapture log;
    DesktopLinks links;
    for (int i = 0; i < 3; ++i) {
        Application::OpenURL("market://details?id=com.volley.bricks");
    }
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
}

TEST(DesktopAddress, MapsAsTheBrowserBuildDoes) {
    EXPECT_EQ(DesktopAddressFor("market://details?id=com.volley.bricks"),
              "https://play.google.com/store/apps/details?id=com.volley.bricks");
    EXPECT_EQ(DesktopAddressFor("https://example.org/"), "https://example.org/");
    EXPECT_EQ(DesktopAddressFor("javascript:alert(1)"), "");
}

}  // namespace
}  // namespace volley
