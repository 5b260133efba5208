// The engine's end-of-frame write of the preference store: at most twice a second while values keep
// changing, at once when they change after a quiet spell, and Save still writes at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/services/preferences.h"
#include "tests/support/temp_data_folders.h"

namespace volley {
namespace {

TEST(PlayerPrefsFlushTest, WritesAtMostEveryHalfSecondWhileValuesKeepChanging) {
    test_support::TempDataFolders folders("volley-prefs-flush");
    const std::filesystem::path file = folders.config() / "prefs.json";
    const auto stored = [&]() -> int {
        if (!std::filesystem::exists(file)) {
            return -1;
        }
        std::ifstream in(file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t at = text.find("\"x\"");
        return at == std::string::npos ? -1 : std::stoi(text.substr(text.find(':', at) + 1));
    };
    struct Frame {
        double time;
        int set;  // -1: no change this frame
        int expected;
    };
    const Frame frames[] = {
        {0.0, 1, 1},    // the first change is written at once
        {0.1, 2, 1},    // changes within half a second wait
        {0.3, 3, 1},    //
        {0.45, -1, 1},  //
        {0.5, -1, 3},   // half a second after the last write: the latest value
        {0.7, 4, 3},    //
        {1.0, -1, 4},   //
        {3.0, 5, 5},    // after a quiet spell: at once
        {1.0, 6, 6},    // a new clock (a new engine) starts again
    };
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.time);
        if (frame.set >= 0) {
            PlayerPrefs::SetInt("x", frame.set);
        }
        PlayerPrefs::FlushIfDue(frame.time);
        EXPECT_EQ(stored(), frame.expected);
    }
    PlayerPrefs::SetInt("x", 7);
    PlayerPrefs::FlushIfDue(1.1);
    EXPECT_EQ(stored(), 6);
    PlayerPrefs::Save();  // pause and quit
    EXPECT_EQ(stored(), 7);
    std::filesystem::remove(file);
    PlayerPrefs::FlushIfDue(5.0);
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing changed since the save";
}

}  // namespace
}  // namespace volley
