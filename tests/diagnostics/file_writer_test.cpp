/*
 * These tests run a FileWriter on a temporary folder and judge it by the text of the log file it
 * leaves. In the default mode entries reach the file in the background, so most tests poll with
 * WaitForEntries, while a file whose writer was disposed of can be read once with ReadEntries.
 * Disk trouble is staged in two ways: a directory standing at the log file's path makes appends
 * fail, and a hook before the open makes one hang. The clock override and that hook are set by
 * static calls and not on the writer, so the tests that set them also clear them with nullptr.
 */
#include "diagnostics/file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include <filesystem>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

#include "diagnostics/file_appender.h"
#include "log_test_support.h"

namespace volley {
namespace {

using testing::ReadEntries;
using testing::TempDir;
using testing::WaitForEntries;
using testing::WithoutTime;

TEST(FileWriterTest, FileIsTheUtcDateOfConstructionInTheFolder) {
    TempDir dir;
    // One second before midnight UTC, a date taken in a zone east of UTC would already be
    // 2024-03-02, so mixing up local time and UTC can show in the file name.
    Clock::SetUtcNowOverride([] {
        return DateTime::FromParts({2024, 3, 1, 23, 59, 59, 0}, DateTimeKind::Utc);
    });
    FileWriter writer(dir.Path());
    // The override is cleared before the path is read: the name has to keep the date of
    // construction and not follow the clock.
    Clock::SetUtcNowOverride(nullptr);
    EXPECT_EQ(writer.FilePath(), dir.Path() + "/2024-03-01.log");
}

TEST(FileWriterTest, ManyThreadsEveryEntryWholeAndInEachThreadsOrder) {
    constexpr int Threads = 8;
    constexpr int PerThread = 10'000;
    TempDir dir;
    FileWriter writer(dir.Path());
    {
        // The threads join when this vector goes out of scope, so all 80,000 Write calls have
        // returned before the polling starts.
        std::vector<std::jthread> producers;
        for (int t = 0; t < Threads; ++t) {
            // `t` is captured by value because the loop changes it while the threads run.
            producers.emplace_back([&writer, t] {
                for (int i = 0; i < PerThread; ++i) {
                    writer.Write(LogMessage(LogType::Log,
                                            "thread " + std::to_string(t) + " message " + std::to_string(i)));
                }
            });
        }
    }
    const auto entries = WaitForEntries(writer.FilePath(), Threads * PerThread, std::chrono::seconds(120));
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(Threads * PerThread));

    // The whole entry has to match, so text torn or mixed between threads fails here. One digit is
    // enough for the thread because the numbers run from 0 to 7.
    const std::regex shape(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d:\d{4} \[Log\]: thread (\d) message (\d+))");
    // Holds the message number expected next from each thread. If a thread's entries come as 0, 1,
    // 3, the 3 is compared with 2 and the test stops, so gaps, repeats and swaps all show.
    std::vector<int> next(Threads, 0);
    for (const std::string& entry : entries) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(entry, match, shape)) << entry;
        const int thread = std::stoi(match[1]);
        ASSERT_EQ(std::stoi(match[2]), next[thread]) << "thread " << thread << " out of order";
        ++next[thread];
    }
}

TEST(FileWriterTest, FailingAppendIsRetriedAndLaterMessagesWaitBehind) {
    TempDir dir;
    FileWriter writer(dir.Path());
    // A folder where the file should be: every append fails until it is gone.
    std::filesystem::create_directory(writer.FilePath());
    writer.Write(LogMessage(LogType::Log, "first"));
    writer.Write(LogMessage(LogType::Warning, "second"));
    // Gives the background thread time to run into the failure while both messages are queued.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The directory is empty, so remove() can delete it, and a later retry can then create the
    // file.
    std::filesystem::remove(writer.FilePath());

    const auto entries = WaitForEntries(writer.FilePath(), 2);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(WithoutTime(entries[0]), "[Log]: first");
    EXPECT_EQ(WithoutTime(entries[1]), "[Warning]: second");
}

TEST(FileWriterTest, EntriesOfAllThreadsAreInTheOrderTheyWereQueued) {
    // The threads take turns, so the order of queueing is known: the global sequence number. A queue that
    // keeps only each thread's own order writes them grouped by thread, and the time stamps go backwards.
    constexpr int Threads = 8;
    constexpr int PerThread = 1'000;
    TempDir dir;
    FileWriter writer(dir.Path());
    std::mutex turn;
    int sequence = 0;
    {
        std::vector<std::jthread> producers;
        for (int t = 0; t < Threads; ++t) {
            producers.emplace_back([&] {
                for (int i = 0; i < PerThread; ++i) {
                    // The lock covers both taking the number and queueing the message. With only
                    // the increment inside it, two threads could queue 5 and 6 in reverse and the
                    // expected order would no longer be known.
                    std::lock_guard lock(turn);
                    writer.Write(LogMessage(LogType::Log, std::to_string(sequence++)));
                    // The guard lives until the iteration ends, so the yield comes with the lock
                    // still held, which gives the other producers a chance to line up for their
                    // turn.
                    std::this_thread::yield();
                }
            });
        }
    }
    const auto entries = WaitForEntries(writer.FilePath(), Threads * PerThread, std::chrono::seconds(120));
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(Threads * PerThread));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ASSERT_EQ(WithoutTime(entries[i]), "[Log]: " + std::to_string(i));
        // dd/MM/yyyy HH:mm:ss:ffff within one day: the time part compares as text.
        if (i > 0) {
            // "dd/MM/yyyy " takes 11 characters and "HH:mm:ss:ffff" the next 13. Equal stamps are
            // allowed, since several entries can fall into the same ten-thousandth of a second.
            ASSERT_LE(entries[i - 1].substr(11, 13), entries[i].substr(11, 13)) << "entry " << i;
        }
    }
}

TEST(FileWriterTest, DisposeWritesWhatIsQueuedFirst) {
    TempDir dir;
    std::string file;
    {
        FileWriter writer(dir.Path());
        // The path is copied out because the writer is destroyed at the end of this block. Its
        // destructor has to drain the queue before it returns, which is why the file is read below
        // without polling.
        file = writer.FilePath();
        for (int i = 0; i < 50; ++i) {
            writer.Write(LogMessage(LogType::Log, "queued " + std::to_string(i)));
        }
    }
    const auto entries = ReadEntries(file);
    ASSERT_EQ(entries.size(), 50u);
    EXPECT_EQ(WithoutTime(entries.back()), "[Log]: queued 49");
}

TEST(FileWriterTest, DisposeGivesUpOnADiskThatKeepsFailingAndDropsTheRest) {
    TempDir dir;
    FileWriter writer(dir.Path());
    std::filesystem::create_directory(writer.FilePath());
    for (int i = 0; i < 100; ++i) {
        writer.Write(LogMessage(LogType::Log, "queued " + std::to_string(i)));
    }
    // Returns although the head message keeps failing.
    writer.Dispose();
    // With the directory gone an append could succeed again, so a file appearing from here on
    // would mean that a dropped or late message was still written.
    std::filesystem::remove(writer.FilePath());
    writer.Write(LogMessage(LogType::Log, "after dispose"));
    // A second Dispose has to be harmless, also after a Write that came too late.
    writer.Dispose();

    // Leaves time for a thread that might still be retrying to create the file before its absence
    // is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(std::filesystem::exists(writer.FilePath()));
}

TEST(FileWriterTest, DisposeLetsGoOfAThreadStuckInTheFileSystem) {
    using namespace std::chrono_literals;
    // An open that does not return, as on a hung file system, until the test lets it.
    static std::atomic<bool> answering{false};
    // The flag is static, so it keeps its value if the test is run again in the same process and
    // has to be set back.
    answering.store(false);
    FileAppenderTestHook::BeforeOpen([] {
        while (!answering.load()) {
            std::this_thread::sleep_for(1ms);
        }
    });
    TempDir dir;
    // Held by pointer so that another thread can run the destructor through reset().
    auto writer = std::make_unique<FileWriter>(dir.Path());
    const std::string path = writer->FilePath();
    writer->Write(LogMessage(LogType::Log, "stuck"));
    // Lets the writer's thread reach the blocked open before the disposal begins.
    std::this_thread::sleep_for(50ms);

    std::atomic<bool> disposed{false};
    // The destructor runs on a thread of its own so that a hang becomes a failed expectation after
    // 5 seconds. The main thread stays free to set `answering`, which has to happen before
    // `disposer` is joined at the end of the test.
    std::jthread disposer([&] {
        writer.reset();
        disposed.store(true);
    });
    for (auto end = std::chrono::steady_clock::now() + 5s;
         !disposed.load() && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(disposed.load()) << "the writer waited for a thread that cannot go on";

    // The file system answers again: the thread finishes its entry and ends.
    answering.store(true);
    // The FileWriter is already destroyed if the expectation above held, yet its thread still has
    // to deliver the entry it was stuck on.
    const auto entries = WaitForEntries(path, 1, std::chrono::seconds(10));
    FileAppenderTestHook::BeforeOpen(nullptr);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(WithoutTime(entries[0]), "[Log]: stuck");
}

// Without a writer thread, entries reach the file only when the owner's frame ends, in the thread
// writer's format and order; a failing append waits for a later frame instead of sleeping, and what is
// queued at disposal is written.
TEST(FileWriterTest, FrameEndWriterWritesAtEachFrameEndAndRetriesInTheNext) {
    TempDir dir;
    Clock::SetUtcNowOverride([] {
        // The fraction 4071999 is expected as "4071" in the entry: the digits are cut off, where
        // rounding would give 4072.
        return DateTime::FromParts({2024, 3, 1, 9, 15, 2, 4071999}, DateTimeKind::Utc);
    });
    FileWriter writer(dir.Path(), FileWriter::Mode::FrameEnd);
    ASSERT_EQ(writer.mode(), FileWriter::Mode::FrameEnd);
    writer.Write(LogMessage(LogType::Warning, "two\nlines"));
    writer.Write(LogMessage(LogType::Exception, "thrown"));
    EXPECT_FALSE(std::filesystem::exists(writer.FilePath())) << "written before the frame ended";
    writer.WriteQueued();
    EXPECT_EQ(
        testing::ReadFile(writer.FilePath()),
        "01/03/2024 09:15:02:4071 [Warning]: two\nlines\r01/03/2024 09:15:02:4071 [Exception]: thrown\r");

    // The file has to go first, because a directory cannot be created at a path that a file
    // occupies.
    std::filesystem::remove(writer.FilePath());
    std::filesystem::create_directory(writer.FilePath());  // every append fails while it stands
    writer.Write(LogMessage(LogType::Log, "first"));
    writer.Write(LogMessage(LogType::Log, "second"));
    // The time limit tells a writer that leaves the failed entry for a later call from one that
    // sleeps and retries within this one.
    const auto before = std::chrono::steady_clock::now();
    writer.WriteQueued();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100))
        << "waited on the disk";
    std::filesystem::remove(writer.FilePath());
    writer.Write(LogMessage(LogType::Error, "third"));
    // No frame end follows the repair of the path, so Dispose alone has to write all three
    // entries, with "third" behind the two that failed.
    writer.Dispose();
    Clock::SetUtcNowOverride(nullptr);
    writer.Write(LogMessage(LogType::Log, "after disposal"));
    // Neither this call nor the Write before it may add anything, which the count of exactly three
    // entries confirms.
    writer.WriteQueued();

    const auto entries = ReadEntries(writer.FilePath());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(WithoutTime(entries[0]), "[Log]: first");
    EXPECT_EQ(WithoutTime(entries[1]), "[Log]: second");
    EXPECT_EQ(WithoutTime(entries[2]), "[Error]: third");
}

}  // namespace
}  // namespace volley
