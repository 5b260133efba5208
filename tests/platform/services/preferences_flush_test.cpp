// The engine's end-of-frame write of the preference store: at most twice a second while values keep
// changing, at once when they change after a quiet spell, and Save still writes at once.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/services/atomic_file.h"
#include "platform/services/background_flush.h"
#include "platform/services/preferences.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_data_folders.h"

namespace volley {
namespace {

// The value of the key "x" in the file, -1 when there is none.
int StoredX(const std::filesystem::path& file) {
    BackgroundFlush::WaitForPendingWrites();  // the frame's flush finishes on the writer thread
    if (!std::filesystem::exists(file)) {
        return -1;
    }
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find("\"x\"");
    return at == std::string::npos ? -1 : std::stoi(text.substr(text.find(':', at) + 1));
}

TEST(PlayerPrefsFlushTest, WritesAtMostEveryHalfSecondWhileValuesKeepChanging) {
    test_support::TempDataFolders folders("volley-prefs-flush");
    const std::filesystem::path file = folders.config() / "prefs.json";
    const auto stored = [&] { return StoredX(file); };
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

// The flush of a frame's write fails on the writer thread: the file keeps what it had, the player is told
// once at a later frame, and the store is written again at the next timed flush, though nothing changed.
TEST(PlayerPrefsFlushTest, AWriteWhoseFlushFailedIsMadeAgainAndToldOncePerEpisode) {
    test_support::TempDataFolders folders("volley-prefs-flush");
    testing::LogCapture log;
    const std::filesystem::path file = folders.config() / "prefs.json";
    const auto told = [&] { return log.Take(LogType::Warning, "Preferences cannot be saved").size(); };
    PlayerPrefs::SetInt("x", 1);
    PlayerPrefs::FlushIfDue(0.0);
    ASSERT_EQ(StoredX(file), 1);

    AtomicFileTestHook::FailFlushesWith(EIO);
    PlayerPrefs::SetInt("x", 2);
    struct Frame {
        double time;
        bool flushFails;
        int stored;
        std::size_t told;
    };
    const Frame frames[] = {
        {1.0, true, 1, 0},   // handed to the writer, whose flush fails
        {1.1, true, 1, 1},   // told; too soon for the next write
        {1.5, true, 1, 0},   // written again, failing again: the same episode
        {1.6, false, 1, 0},  //
        {2.0, false, 2, 0},  // written again, and it lands
        {2.1, true, 2, 0},   // the episode ends here
    };
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.time);
        AtomicFileTestHook::FailFlushesWith(frame.flushFails ? std::optional<int>(EIO) : std::nullopt);
        PlayerPrefs::FlushIfDue(frame.time);
        EXPECT_EQ(StoredX(file), frame.stored);
        EXPECT_EQ(told(), frame.told);
    }
    PlayerPrefs::SetInt("x", 3);
    PlayerPrefs::FlushIfDue(3.0);
    AtomicFileTestHook::FailFlushesWith(std::nullopt);
    BackgroundFlush::WaitForPendingWrites();
    PlayerPrefs::FlushIfDue(3.1);
    EXPECT_EQ(StoredX(file), 2);
    EXPECT_EQ(told(), 1u);  // a new episode is told again
}

}  // namespace
}  // namespace volley
