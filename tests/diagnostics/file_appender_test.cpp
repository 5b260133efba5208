/*
 * Appends text through short-lived and reused appenders and reads the file back as raw bytes, then
 * checks that a path that cannot be opened gives false.
 */
#include "diagnostics/file_appender.h"

#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
}  // namespace volley
