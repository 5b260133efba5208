#include "platform/services/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "platform/services/background_flush.h"
#include "tests/support/held_writer.h"
#include "tests/support/temp_folder.h"

namespace volley {
namespace {

class AtomicFileTest : public ::testing::Test {
  protected:
    void SetUp() override {}
    void TearDown() override {
        AtomicFileTestHook::FailWritesAfter(std::nullopt);
        AtomicFileTestHook::FailFlushesWith(std::nullopt);
    }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    std::size_t EntryCount() const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
    }
    test_support::TempFolder _temp{"volley-atomic-test"};
    const std::filesystem::path dir = _temp.path();
};

TEST_F(AtomicFileTest, CreatesAndReplaces) {
    const std::filesystem::path path = dir / "record";
    // The length is given because the text holds a zero byte: 5 + 1 + 5 = 11. Without it the
    // string would end after "first".
    WriteFileAtomically(path, std::string("first\0bytes", 11));
    EXPECT_EQ(Read(path), std::string("first\0bytes", 11));
    WriteFileAtomically(path, "second");
    EXPECT_EQ(Read(path), "second");
    WriteFileAtomically(path, "");
    EXPECT_EQ(Read(path), "");
    // Read also returns an empty string for a file that cannot be opened, so this count is what
    // shows that the empty record still exists.
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(AtomicFileTest, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    const std::filesystem::path path = dir / "record";
    WriteFileAtomically(path, "the old content");
    // The new content is 34 bytes long, so the limits lie at its start, inside it and beyond its
    // end. An error is expected for all three.
    for (const std::size_t failAfter : {0u, 3u, 1000u}) {
        AtomicFileTestHook::FailWritesAfter(failAfter);
        try {
            WriteFileAtomically(path, "the new content that never arrives");
            ADD_FAILURE() << "no error";
        } catch (const std::filesystem::filesystem_error& e) {
            // The error has to name the target the caller asked for, not the temporary file.
            EXPECT_EQ(e.path1(), path);
        }
        EXPECT_EQ(Read(path), "the old content");
        EXPECT_EQ(EntryCount(), 1u);
    }
    AtomicFileTestHook::FailWritesAfter(std::nullopt);
    WriteFileAtomically(path, "works again");
    EXPECT_EQ(Read(path), "works again");
}

// What a write killed half-way leaves: its temporary file, which no live writer holds any more. The next
// write of that target removes those and nothing else: a write still running (here, one holding its lock
// from another descriptor) keeps its file, however new or old.
TEST_F(AtomicFileTest, AWriteRemovesTheTemporaryFilesThatNoWriterHolds) {
    const auto make = [&](const std::string& name) { std::ofstream(dir / name) << "left behind"; };
    make(".record.tmp-a1B2c3");
    make(".record.tmp-Zz9Yy8");
    std::filesystem::last_write_time(dir / ".record.tmp-Zz9Yy8",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
    // Each name misses one condition for removal: the first is locked below, the second belongs to
    // another target, and the others have a suffix of seven characters, no leading dot and a
    // suffix of three. The two removed names have exactly six characters after the dash.
    const char* kept[] = {".record.tmp-held01", ".other.tmp-a1B2c3", ".record.tmp-a1B2c3d",
                          "record.tmp-a1B2c3", ".record.tmp-a1B"};
    for (const char* name : kept) {
        make(name);
    }
    // A flock lock belongs to the open file description, so this one conflicts with a lock tried
    // through another open, even in the same process. LOCK_NB makes the test fail at once where it
    // would otherwise wait.
    const int held = ::open((dir / kept[0]).c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    // The name fits the pattern of a temporary file with its six characters, so only being a
    // directory sets it apart.
    std::filesystem::create_directory(dir / ".record.tmp-dir123");

    WriteFileAtomically(dir / "record", "saved");
    ::close(held);
    EXPECT_EQ(Read(dir / "record"), "saved");
    EXPECT_FALSE(std::filesystem::exists(dir / ".record.tmp-a1B2c3"));
    EXPECT_FALSE(std::filesystem::exists(dir / ".record.tmp-Zz9Yy8"));
    for (const char* name : kept) {
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / ".record.tmp-dir123"));
}

TEST_F(AtomicFileTest, MissingFolderIsAFileSystemError) {
    // The write does not create missing parent folders; it reports them with the same exception
    // type as a failed write.
    EXPECT_THROW(WriteFileAtomically(dir / "no such folder" / "record", "x"),
                 std::filesystem::filesystem_error);
}

// What a look at the folder finds reaches the caller of the background form at once, as it does with
// the plain one, and nothing is handed to the writer. What only writing finds (a full disk) is the
// writer's, and told by TakeFinishedWrites; either way the old file stays and no temporary file is left.
TEST_F(AtomicFileTest, BackgroundReplaceThrowsAtOnceWhatALookAtTheFolderFinds) {
    const std::filesystem::path record = dir / "record";
    WriteFileAtomically(record, "the old content");
    std::filesystem::create_directory(dir / "folder");
    std::ofstream(dir / "a file") << "in the way";
    struct Case {
        const char* name;
        std::filesystem::path target;
        std::optional<std::size_t> failWritesAfter;
        bool throwsAtOnce;
    };
    const Case cases[] = {
        {"folder missing", dir / "no such folder" / "record", std::nullopt, true},
        {"a file where the folder is", dir / "a file" / "record", std::nullopt, true},
        {"target is a folder", dir / "folder", std::nullopt, true},
        {"disk full while writing", record, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AtomicFileTestHook::FailWritesAfter(c.failWritesAfter);
        try {
            WriteFileAtomicallyInBackground(c.target, "the new content");
            EXPECT_FALSE(c.throwsAtOnce) << "no error";
        } catch (const std::filesystem::filesystem_error& e) {
            EXPECT_TRUE(c.throwsAtOnce) << e.what();
            EXPECT_EQ(e.path1(), c.target);
        }
        AtomicFileTestHook::FailWritesAfter(std::nullopt);  // the hook as it was at the call counts
        BackgroundFlush::WaitForPendingWrites();
        const FinishedWrites finished = TakeFinishedWrites(c.target);
        EXPECT_EQ(finished.count, c.throwsAtOnce ? 0 : 1);
        EXPECT_EQ(finished.firstFailure.has_value(), !c.throwsAtOnce);
    }
    EXPECT_EQ(Read(record), "the old content");
    EXPECT_EQ(EntryCount(), 3u);  // the record, the folder and the file, no temporary file
}

// The bytes of a background replace are made on the writer thread, after the call returned; contents
// that fail (an encoding that throws) fail the replace like a failed write: the old file stays, and the
// failure is told once.
TEST_F(AtomicFileTest, BackgroundContentsAreMadeOnTheWriterThread) {
    const std::filesystem::path path = dir / "record";
    WriteFileAtomically(path, "the old content");
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> madeElsewhere = false;
    {
        testing::HeldWriter held;
        ReplaceFileInBackground(path, [&] {
            madeElsewhere = std::this_thread::get_id() != caller;
            return std::string("made by the writer");
        });
        EXPECT_EQ(Read(path), "the old content");  // nothing written yet, not even a temporary file
        EXPECT_EQ(EntryCount(), 1u);
    }
    EXPECT_EQ(Read(path), "made by the writer");
    EXPECT_TRUE(madeElsewhere);
    EXPECT_TRUE(TakeFinishedWrites(path).lastLanded);

    ReplaceFileInBackground(path, []() -> std::string { throw std::runtime_error("cannot encode"); });
    BackgroundFlush::WaitForPendingWrites();
    const FinishedWrites failed = TakeFinishedWrites(path);
    EXPECT_EQ(failed.count, 1);
    EXPECT_EQ(failed.firstFailure, "cannot encode");
    EXPECT_EQ(Read(path), "made by the writer");
    EXPECT_EQ(EntryCount(), 1u);
}

// A flush that fails on the writer thread leaves the target as it was and no temporary file; the failure
// is taken once, and a later replace that lands says so.
TEST_F(AtomicFileTest, ALateFlushFailureKeepsThePreviousFileAndIsTakenOnce) {
    const std::filesystem::path path = dir / "record";
    WriteFileAtomically(path, "the old content");
    AtomicFileTestHook::FailFlushesWith(EIO);
    EXPECT_NO_THROW(WriteFileAtomicallyInBackground(path, "never stored"));
    AtomicFileTestHook::FailFlushesWith(std::nullopt);
    BackgroundFlush::WaitForPendingWrites();
    EXPECT_EQ(Read(path), "the old content");
    EXPECT_EQ(EntryCount(), 1u);
    const FinishedWrites failed = TakeFinishedWrites(path);
    EXPECT_EQ(failed.count, 1);
    ASSERT_TRUE(failed.firstFailure.has_value());
    EXPECT_NE(failed.firstFailure->find("flush"), std::string::npos) << *failed.firstFailure;
    EXPECT_FALSE(failed.lastLanded);
    EXPECT_EQ(TakeFinishedWrites(path).count, 0);

    WriteFileAtomicallyInBackground(path, "stored");
    BackgroundFlush::WaitForPendingWrites();
    EXPECT_EQ(Read(path), "stored");
    const FinishedWrites landed = TakeFinishedWrites(path);
    EXPECT_EQ(landed.count, 1);
    EXPECT_FALSE(landed.firstFailure.has_value());
    EXPECT_TRUE(landed.lastLanded);
}

// Replaces of one target land in the order they were made, however the two forms mix.
TEST_F(AtomicFileTest, ReplacesOfOneTargetLandInTheOrderTheyWereMade) {
    const std::filesystem::path path = dir / "record";
    {
        testing::HeldWriter held;
        WriteFileAtomicallyInBackground(path, "first");
        WriteFileAtomicallyInBackground(path, "second");
        EXPECT_EQ(EntryCount(), 0u);  // the second waits in the first's place, nothing written yet
        held.LetGoAfter(std::chrono::milliseconds(50));
        WriteFileAtomically(path, "third");  // after the two before it
        EXPECT_EQ(Read(path), "third");
    }
    const FinishedWrites finished = TakeFinishedWrites(path);
    EXPECT_EQ(finished.count, 2);
    EXPECT_FALSE(finished.firstFailure.has_value()) << *finished.firstFailure;

    {
        testing::HeldWriter held;
        WriteFileAtomicallyInBackground(path, "fourth");
        WriteFileAtomicallyInBackground(path, "fifth");
    }
    BackgroundFlush::WaitForPendingWrites();
    EXPECT_EQ(Read(path), "fifth");
    EXPECT_EQ(EntryCount(), 1u);
}

// A disk that falls behind the saves (the writer held here) keeps one replace per file waiting, the
// newest, instead of one per save: the bytes of the ones it took the place of are never made (no
// encoding for a record that would not land), and the record that lands next is the last one saved.
// Each file waits on its own.
TEST_F(AtomicFileTest, ANewerReplaceTakesThePlaceOfOneStillWaiting) {
    const std::filesystem::path record = dir / "record", prefs = dir / "prefs";
    std::atomic<int> made = 0;
    {
        testing::HeldWriter held;
        for (int save = 1; save <= 30; ++save) {
            ReplaceFileInBackground(record, [&made, save] {
                ++made;
                return "record " + std::to_string(save);
            });
            if (save % 10 == 0) {
                WriteFileAtomicallyInBackground(prefs, "prefs " + std::to_string(save));
            }
        }
        EXPECT_EQ(EntryCount(), 0u);
    }
    EXPECT_EQ(made, 1);
    EXPECT_EQ(Read(record), "record 30");
    EXPECT_EQ(Read(prefs), "prefs 30");
    EXPECT_EQ(EntryCount(), 2u);
    for (const auto& [target, saves] : {std::pair{record, 30}, std::pair{prefs, 3}}) {
        const FinishedWrites finished = TakeFinishedWrites(target);
        EXPECT_EQ(finished.count, saves) << target;  // every save handed over is accounted for
        EXPECT_TRUE(finished.lastLanded) << target;
        EXPECT_FALSE(finished.firstFailure.has_value()) << target;
    }
}

// The temporary files a killed process left go when a store first reads, without waiting for a write.
TEST_F(AtomicFileTest, LeftoverTemporariesGoWithoutAWrite) {
    std::ofstream(dir / ".record.tmp-a1B2c3") << "left behind";
    std::ofstream(dir / ".record.tmp-held01") << "another game's write in progress";
    const int held = ::open((dir / ".record.tmp-held01").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    RemoveLeftoverTemporaries(dir / "record");
    ::close(held);
    EXPECT_FALSE(std::filesystem::exists(dir / ".record.tmp-a1B2c3"));
    EXPECT_TRUE(std::filesystem::exists(dir / ".record.tmp-held01"));
    EXPECT_FALSE(std::filesystem::exists(dir / "record"));
}

}  // namespace
}  // namespace volley
