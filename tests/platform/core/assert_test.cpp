/*
 * Installs different assertion handlers and checks what a failing VOLLEY_ASSERT hands them or does
 * with them. The first two tests use handlers that throw, so control returns to the test, and then
 * put back the handler that SetAssertHandler returned. The last test passes null and expects the
 * process to die with the message in its error output.
 */
#include "platform/core/assert.h"

#include <gtest/gtest.h>

#include <string>

namespace volley {
namespace {

TEST(AssertTest, ReplacedHandlerSeesTheFailureAndPassingAssertionsCostNothing) {
    std::string expression, message, file;
    int line = 0;
    AssertHandler previous =
        SetAssertHandler([&](const std::string& e, const std::string& m, const char* f, int l) {
            expression = e;
            message = m;
            file = f;
            line = l;
            throw AssertionFailure(m);
        });
    int evaluated = 0;
    VOLLEY_ASSERT(++evaluated == 1, "not reached");
    EXPECT_EQ(evaluated, 1);
    // Still empty because the condition held, so the handler was not called.
    EXPECT_TRUE(expression.empty());

    // The macro must start on the very next line, or the expected number is wrong.
    const int expectedLine = __LINE__ + 1;
    EXPECT_THROW(VOLLEY_ASSERT(evaluated == 2, "the field _target of /Game:Thing is not set"),
                 AssertionFailure);
    EXPECT_EQ(expression, "evaluated == 2");
    EXPECT_EQ(message, "the field _target of /Game:Thing is not set");
    EXPECT_NE(file.find("assert_test.cpp"), std::string::npos);
    EXPECT_EQ(line, expectedLine);

    SetAssertHandler(previous);
}

TEST(AssertTest, ThrowingHandlerNamesMessageExpressionAndPlace) {
    AssertHandler previous = SetAssertHandler(ThrowingAssertHandler);
    try {
        VOLLEY_ASSERT(1 + 1 == 3, std::string("arithmetic is broken"));
        FAIL() << "the assertion did not fire";
    } catch (const AssertionFailure& failure) {
        const std::string text = failure.what();
        EXPECT_NE(text.find("arithmetic is broken"), std::string::npos) << text;
        EXPECT_NE(text.find("1 + 1 == 3"), std::string::npos) << text;
        EXPECT_NE(text.find("assert_test.cpp"), std::string::npos) << text;
    }
    SetAssertHandler(previous);
}

TEST(AssertDeathTest, DefaultHandlerLogsAndAborts) {
    // In this style the death test's child process runs the test again from its start instead of
    // continuing from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SetAssertHandler(nullptr);
    EXPECT_DEATH(VOLLEY_ASSERT(false, "the scene has no camera"), "the scene has no camera");
}

}  // namespace
}  // namespace volley
