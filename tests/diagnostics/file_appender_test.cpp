#include "diagnostics/file_appender.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "log_test_support.h"

namespace volley {
namespace {

using testing::ReadFile;
using testing::TempDir;

TEST(FileAppenderTest, AppendsExactBytesAndCreatesTheFile) {
    TempDir dir;
    FileAppender appender(dir.Path() + "/a.log");
    EXPECT_EQ(appender.FileName(), dir.Path() + "/a.log");
    EXPECT_TRUE(appender.Append("one\r"));
    EXPECT_TRUE(appender.Append("zwei ü\ntwo\r"));
    // Another appender on the same file adds to it, never truncates.
    EXPECT_TRUE(FileAppender(dir.Path() + "/a.log").Append("three\r"));
    EXPECT_EQ(ReadFile(dir.Path() + "/a.log"), "one\rzwei ü\ntwo\rthree\r");
}

TEST(FileAppenderTest, FalseWhenTheFileCannotBeOpened) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path() + "/taken");
    // A folder already holds this name, so it cannot be opened as a file.
    EXPECT_FALSE(FileAppender(dir.Path() + "/taken").Append("x"));
    // Here the parent folder is absent; the append must fail without creating it, which the next
    // check confirms.
    EXPECT_FALSE(FileAppender(dir.Path() + "/missing/a.log").Append("x"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/missing"));
}

// Whoever can write into the log folder can put something in the log file's place; the appender never
// writes through it: the file it points at (or shares its data with) stays as it was, and a link to a
// missing file does not create it.
TEST(FileAppenderTest, NeverAppendsThroughWhatIsNotAFileOfItsOwn) {
    struct Case {
        const char* name;
        std::function<void(const std::string& place, const std::string& victim)> plant;
    };
    const Case cases[] = {
        {"symbolic link",
         [](const auto& place, const auto& victim) { std::filesystem::create_symlink(victim, place); }},
        {"symbolic link to a missing file",
         [](const auto& place, const auto& victim) {
             std::filesystem::remove(victim);
             std::filesystem::create_symlink(victim, place);
         }},
        {"second name of the file",
         [](const auto& place, const auto& victim) { std::filesystem::create_hard_link(victim, place); }},
        {"pipe", [](const auto& place, const auto&) { ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string victim = dir.Path() + "/victim", place = dir.Path() + "/a.log";
        std::ofstream(victim) << "not the log's";
        c.plant(place, victim);
        const bool victimExisted = std::filesystem::exists(victim);
        EXPECT_FALSE(FileAppender(place).Append("entry\r"));
        EXPECT_EQ(std::filesystem::exists(victim), victimExisted);
        if (victimExisted) {
            EXPECT_EQ(ReadFile(victim), "not the log's");
        }
    }
}

}  // namespace
}  // namespace volley
