#include "diagnostics/file_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "log_test_support.h"
#include "platform/services/data_directories.h"

namespace volley {
namespace {

using testing::ReadEntries;
using testing::ReadFile;
using testing::TempDir;
using testing::WaitForEntries;
using testing::WithoutTime;

class FileLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        _previousDataPath = Application::persistentDataPath();
        Application::SetPersistentDataPath(_dir.Path() + "/data");
        EngineLog::SilenceConsole();
    }
    void TearDown() override {
        Clock::SetUtcNowOverride(nullptr);
        Application::SetPersistentDataPath(_previousDataPath);
        EngineLog::SetConsoleLevel(LogType::Warning);
    }

    TempDir _dir;
    std::string _previousDataPath;
};

TEST_F(FileLogTest, EveryEngineMessageBecomesOneEntryAndAnExceptionTwo) {
    FileLog log;
    EXPECT_EQ(log.WorkDirectory(), _dir.Path() + "/data/Logs");
    EXPECT_TRUE(std::filesystem::is_directory(log.WorkDirectory()));

    Debug::LogError("e");
    Debug::LogAssertion("a");
    Debug::LogWarning("w");
    Debug::Log("first line\nsecond line\n");
    Debug::LogException("boom", "at Ball.Move\nat Frame.Step");
    const auto entries = WaitForEntries(log.FilePath(), 6);
    const std::vector<std::string> expected = {
        "[Error]: e",        "[Assert]: a",
        "[Warning]: w",      "[Log]: first line\nsecond line\n",
        "[Exception]: boom", "[Exception]: at Ball.Move\nat Frame.Step",
    };
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(WithoutTime(entries[i]), expected[i]);
    }
}

TEST_F(FileLogTest, FixedClockGivesFileNameAndExactBytesAndLaterLaunchesAppend) {
    Clock::SetUtcNowOverride([] {
        return DateTime::FromParts({2024, 3, 1, 9, 15, 2, 4071999}, DateTimeKind::Utc);
    });
    const std::string file = _dir.Path() + "/data/Logs/2024-03-01.log";
    {
        FileLog log;
        EXPECT_EQ(log.FilePath(), file);
        Debug::LogWarning("hello");
        WaitForEntries(file, 1);
    }
    EXPECT_EQ(ReadFile(file), "01/03/2024 09:15:02:4071 [Warning]: hello\r");
    {
        FileLog log;
        Debug::Log("again");
        WaitForEntries(file, 2);
    }
    EXPECT_EQ(ReadFile(file),
              "01/03/2024 09:15:02:4071 [Warning]: hello\r01/03/2024 09:15:02:4071 [Log]: again\r");
}

TEST_F(FileLogTest, WarningAfterAnIdleSpellStillReachesTheFile) {
    FileLog log;
    Debug::Log("wake up");
    ASSERT_EQ(WaitForEntries(log.FilePath(), 1).size(), 1u);
    // The writer is now idle in its wait; a new message must still come through (within about 0.5 s; the
    // deadline here is generous so that a slow machine does not fail the test).
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Debug::LogWarning("from the main thread");
    const auto entries = WaitForEntries(log.FilePath(), 2, std::chrono::seconds(10));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(WithoutTime(entries[1]), "[Warning]: from the main thread");
}

TEST_F(FileLogTest, FolderThatCannotBeCreatedCostsTheEntriesOnly) {
    std::ofstream(_dir.Path() + "/data");  // a file stands where the data folder should be
    std::optional<FileLog> log;
    EXPECT_NO_THROW(log.emplace());
    Debug::LogWarning("nowhere to go");
    log.reset();
    EXPECT_TRUE(std::filesystem::is_regular_file(_dir.Path() + "/data"));  // the file is left as it was
}

TEST_F(FileLogTest, AnEntryLoggedJustBeforeTheLogGoesIsWritten) {
    // A short run: the only message is logged right before quit, while the writer may not have looked
    // at its queue yet. Repeated, since a log that drops it loses it in some of the runs only.
    std::string file;
    for (int run = 1; run <= 20; ++run) {
        FileLog log;
        file = log.FilePath();
        Debug::Log("run " + std::to_string(run));
    }
    const auto entries = ReadEntries(file);
    ASSERT_EQ(entries.size(), 20u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(WithoutTime(entries[i]), "[Log]: run " + std::to_string(i + 1));
    }
}

// A link planted in the place of the day's file: the launch does not append to what it points at, nor
// does it wait for good on a file it may not write; the link is moved aside, the console says so in one
// line, and the new file holds the game's entries only.
TEST_F(FileLogTest, ALinkInTheFilesPlaceIsMovedAsideAndTheLogGoesOn) {
    Clock::SetUtcNowOverride([] {
        return DateTime::FromParts({2024, 3, 1, 9, 15, 2, 0}, DateTimeKind::Utc);
    });
    const std::string logs = _dir.Path() + "/data/Logs", victim = _dir.Path() + "/victim";
    const std::string file = logs + "/2024-03-01.log";
    std::filesystem::create_directories(logs);
    std::ofstream(victim) << "not the log's";
    std::filesystem::create_symlink(victim, file);

    EngineLog::SetConsoleLevel(LogType::Warning);
    ::testing::internal::CaptureStderr();
    {
        FileLog log;
        Debug::Log("played");
        WaitForEntries(file, 1);
    }
    const std::string console = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(victim), "not the log's");
    ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
    const auto entries = ReadEntries(file);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(WithoutTime(entries[0]), "[Log]: played");
    EXPECT_EQ(std::filesystem::read_symlink(file + ".aside"), victim);
    EXPECT_EQ(console, "[Warning] The log file " + file + " was a symbolic link; it was moved to " + file +
                           ".aside and a new log file begins.\n");
}

TEST_F(FileLogTest, DestroyedLogNoLongerListens) {
    std::string file;
    {
        FileLog log;
        file = log.FilePath();
        Debug::Log("kept");
        WaitForEntries(file, 1);
    }
    Debug::Log("not kept");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto entries = ReadEntries(file);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(WithoutTime(entries[0]), "[Log]: kept");
}

}  // namespace
}  // namespace volley
