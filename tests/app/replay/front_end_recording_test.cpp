// A game played through a front end as the window plays it, at irregular frame times, with pauses, a
// resize and a control clicked by the front end itself, recorded and replayed headless to the same report.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "app/front_end.h"
#include "app/headless_runner.h"
#include "app/run_volley.h"
#include "platform/core/log.h"
#include "platform/headless/scripted_input.h"
#include "platform/scene/engine.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_driver.h"
#include "support/temp_data_folders.h"

namespace volley {
namespace {

namespace fs = std::filesystem;

// Stands in for the window: a person's pointer, frame times of a loaded machine, and what the window
// itself does between frames.
class UnevenFrontEnd : public FrontEnd {
  public:
    // Two drags make the two volleys the test looks for in the report. The first starts after the
    // Resume click of frame 5, the second after the resize of frame 400, so its positions lie on
    // the 1000 x 2100 screen.
    UnevenFrontEnd() {
        _input.Press(ScriptTime::Frame(20), Vector2(540.0f, 1500.0f));
        _input.Move(ScriptTime::Frame(24), Vector2(550.0f, 1550.5f));
        _input.Release(ScriptTime::Frame(30), Vector2(560.0f, 1600.0f));
        _input.Press(ScriptTime::Frame(700), Vector2(300.0f, 1400.0f));
        _input.Move(ScriptTime::Frame(703), Vector2(280.25f, 1450.0f));
        _input.Release(ScriptTime::Frame(709), Vector2(260.0f, 1500.0f));
    }

    InputBackend* input() override { return &_input; }
    RenderBackend* render() override { return nullptr; }
    bool BeforeFrame(Engine& engine) override {
        ++_frame;
        // This click goes through UiDriver and not through `_input`, so the observer has to be
        // told of it, and is told once the click has succeeded.
        if (_frame == 5 && UiDriver::Click(engine.scene(), "ResumeButton")) {
            Tell(ControlAction{ControlAction::Kind::Click, "ResumeButton"});
        }
        if (_frame == 300 || _frame == 320) {
            const bool pause = _frame == 300;
            Tell(ControlAction{pause ? ControlAction::Kind::Pause : ControlAction::Kind::Resume});
            engine.SetPaused(pause);
        }
        if (_frame == 400) {
            Screen::SetSize(1000, 2100);
            Screen::SetSafeArea(Rect{0.0f, 60.0f, 1000.0f, 1980.0f});
        }
        return true;
    }
    double FrameSeconds(double /*scripted*/) override {
        // A linear congruential step, wrapping modulo 2^32, keeps the pace uneven but the same on
        // every run. The top twelve bits (0 to 4095) give 8000 to 28475 microseconds: from 99 the
        // first step gives 1124, so 13620 microseconds or 0.01362 s. Frames divisible by 250 stall
        // for half a second instead.
        _jitter = _jitter * 1664525u + 1013904223u;
        const double seconds =
            _frame % 250 == 0 ? 0.5 : (8000.0 + static_cast<double>(_jitter >> 20) * 5.0) / 1e6;
        return std::round(seconds * 1e6) / 1e6;
    }
    void AfterFrame(Engine& /*engine*/) override {}
    void SetActionObserver(std::function<void(const ControlAction&)> observer) override {
        _observe = std::move(observer);
    }

  private:
    void Tell(const ControlAction& action) {
        // Calling an empty std::function throws, so without an observer the action is dropped.
        if (_observe) {
            _observe(action);
        }
    }

    ScriptedInput _input;
    std::function<void(const ControlAction&)> _observe;
    long long _frame = 0;
    std::uint32_t _jitter = 99;
};

TEST(FrontEndRecording, AnUnevenlyPacedGameReplaysHeadlessToTheSameReport) {
    EngineLog::SilenceConsole();
    test_support::TempDataFolders folders("volley-front-end-recording");
    const std::string file = (folders.root() / "window.vrec").string();
    RunOptions options;
    options.scene = VOLLEY_DEFAULT_SCENE;
    options.assetsDir = fs::path(VOLLEY_DEFAULT_SCENE).parent_path().parent_path().string();
    options.dataDir = folders.data().string();
    options.configDir = folders.config().string();
    options.seconds = 16.0;
    options.report = "-";
    options.record = file;
    UnevenFrontEnd frontEnd;
    std::ostringstream out, err;
    ASSERT_EQ(RunGame(options, out, err, &frontEnd), 0) << err.str();
    // The front end resized the screen at frame 400 and that size outlives the run; without the
    // reset the replay would start on it.
    Screen::Reset();

    // The replay is given no data or config folder of the first run, just the recording and the
    // scene.
    const test_support::RunResult replay = test_support::RunVolley(
        {"--headless", "--replay", file, "--report", "-", "--scene", VOLLEY_DEFAULT_SCENE});
    Screen::Reset();
    EngineLog::SetConsoleLevel(LogType::Warning);
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.out, out.str());
    // Equal reports alone would also pass if neither drag had launched anything.
    EXPECT_NE(out.str().find("\"volleys\": 2"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace volley
