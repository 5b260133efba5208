#pragma once
// Tests that run the whole program with its window on the private Xvfb server (software GL), quietly:
// skipped where no X server starts, and the console's level restored however the test ends.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/log.h"
#include "window/xvfb_display.h"

namespace volley::test_support {

class ProgramInWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EngineLog::SilenceConsole();
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        if (!XvfbDisplay::Instance().ok()) {
            GTEST_SKIP() << "no X server for the window tests: " << XvfbDisplay::Instance().error();
        }
    }
    void TearDown() override { EngineLog::SetConsoleLevel(LogType::Warning); }
};

}  // namespace volley::test_support
