// Delayed calls (FunctionTimer), AutoDisabler and TimerSwitch against scaled and real frame time.
#include <gtest/gtest.h>

#include "fx_fixture.h"
#include "game/fx/auto_disabler.h"
#include "game/fx/function_timer.h"
#include "game/fx/timer_switch.h"

namespace volley::fxtest {
namespace {

constexpr const char* EmptyScene = R"({"objects": [{"name": "Root"}]})";

// The 0.125 s frame has an exact binary value, so the summed time lands on exactly 0 and a case
// can tell "at zero" from "below zero". UnscaledIgnoresTheSpeed, for example, uses up 24 * 0.125 =
// 3 s after 24 frames, stays silent there, and fires in frame 25.
struct TimerCase {
    const char* name;
    float seconds;
    bool unscaled;
    float timeScale;
    double frame;      // real seconds per frame
    int silentFrames;  // frames after which it has not fired yet
    int fireFrame;     // the frame in which it fires; 0 for never
};

class FunctionTimerTiming : public FxSceneTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(FunctionTimerTiming, FiresOnceInTheFirstFrameBelowZero) {
    const TimerCase& c = GetParam();
    Load(EmptyScene);
    Step();
    Time::SetTimeScale(c.timeScale);
    int calls = 0;
    auto timer = FunctionTimer::Create([&calls] { ++calls; }, c.seconds, std::nullopt, c.unscaled);
    EXPECT_EQ(calls, 0) << "never inside Create";
    Step(c.silentFrames, c.frame);
    EXPECT_EQ(calls, 0);
    // A frozen timer must stay pending rather than be dropped, so it still counts as active after
    // 100 more frames. The return skips the checks below, which expect it to have fired.
    if (c.fireFrame == 0) {
        Step(100, c.frame);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(FunctionTimer::ActiveCount(), 1u);
        return;
    }
    // In each case that fires, the difference is one frame, such as 13 - 12, so this pins the
    // exact frame and not just a range.
    Step(c.fireFrame - c.silentFrames, c.frame);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(timer->destroyed());
    EXPECT_EQ(FunctionTimer::ActiveCount(), 0u);
    Step(100, c.frame);
    EXPECT_EQ(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FunctionTimerTiming,
    ::testing::Values(
        // 3 s of game time at double speed: 1.5 s of real time (12 frames of 0.125 s) is not below 0.
        TimerCase{"ScaledAtDoubleSpeed", 3.0f, false, 2.0f, 0.125, 12, 13},
        TimerCase{"UnscaledIgnoresTheSpeed", 3.0f, true, 2.0f, 0.125, 24, 25},
        TimerCase{"ScaledNeverWhileFrozen", 1.0f, false, 0.0f, 0.125, 40, 0},
        TimerCase{"UnscaledRunsWhileFrozen", 1.0f, true, 0.0f, 0.125, 8, 9},
        TimerCase{"ZeroFiresInTheFirstFrame", 0.0f, false, 1.0f, 0.125, 0, 1}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

TEST_F(FxSceneTest, ZeroSecondTimerWaitsForAFrameWithTimePassing) {
    Load(EmptyScene);
    Step();
    Time::SetTimeScale(0.0f);
    int calls = 0;
    FunctionTimer::Create([&calls] { ++calls; }, 0.0f);
    // At scale 0 a frame takes nothing off the remaining 0 s, so it never drops below zero. The
    // first frame at scale 1 takes it there.
    Step(3);
    EXPECT_EQ(calls, 0);
    Time::SetTimeScale(1.0f);
    Step();
    EXPECT_EQ(calls, 1);
}

TEST_F(FxSceneTest, StopTimerStopsEveryTimerOfThatNameOnly) {
    Load(EmptyScene);
    Step();
    std::vector<std::string> fired;
    // The name is captured by value because the parameter is gone once record returns, long before
    // the timer calls back.
    auto record = [&fired](std::string name) { return [&fired, name] { fired.push_back(name); }; };
    FunctionTimer::Create(record("a1"), 0.5f, "a");
    FunctionTimer::Create(record("b"), 0.5f, "b");
    FunctionTimer::Create(record("a2"), 0.5f, "a");
    FunctionTimer::Create(record("none"), 0.5f);
    // Stopping a name that no timer has changes nothing, so all four stay pending.
    FunctionTimer::StopTimer("nobody");
    EXPECT_EQ(FunctionTimer::ActiveCount(), 4u);
    FunctionTimer::StopTimer("a");
    EXPECT_EQ(FunctionTimer::ActiveCount(), 2u);
    Step(40);
    // The unnamed timer survives StopTimer("a"), and timers of equal length fire in the order they
    // were created.
    EXPECT_EQ(fired, (std::vector<std::string>{"b", "none"}));
}

TEST_F(FxSceneTest, TimerObjectsAreReusedAndForgottenWithTheScene) {
    Load(EmptyScene);
    Step();
    // Ten timers are created in all, but each pair runs out before the next is made. Two children
    // under the anchor therefore mean that the objects were reused; without reuse there would be
    // ten.
    for (int round = 0; round < 5; ++round) {
        FunctionTimer::Create([] {}, 0.1f);
        FunctionTimer::Create([] {}, 0.1f);
        Step(10);
    }
    GameObject* anchor = scene().Find("/FunctionTimers");
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->children().size(), 2u) << "no more objects than timers pending at once";

    int calls = 0;
    FunctionTimer::Create([&calls] { ++calls; }, 0.1f);
    engine->RequestReload();  // between frames: it happens as the next frame begins
    Step();
    EXPECT_EQ(FunctionTimer::ActiveCount(), 0u);
    // The reload dropped the pending timer without calling it, and these frames would reveal a
    // late call.
    Step(20);
    EXPECT_EQ(calls, 0);
    // The reloaded scene gets its own anchor.
    FunctionTimer::Create([&calls] { ++calls; }, 0.0f);
    Step();
    EXPECT_EQ(calls, 1);
}

TEST_F(FxSceneTest, EachEnginesTimersKeepItsOwnTimeAndList) {
    Load(EmptyScene);
    // Moving the engine out of the fixture lets the next Load build a second one while this one
    // stays alive.
    const std::unique_ptr<Engine> frozen = std::move(engine);
    frozen->clock().SetTimeScale(0.0f);
    Load(EmptyScene);
    int frozenCalls = 0;
    int runningCalls = 0;
    FunctionTimer::Create(
        frozen->scene(), [&frozenCalls] { ++frozenCalls; }, 0.1f, "t");
    FunctionTimer::Create(
        scene(), [&runningCalls] { ++runningCalls; }, 0.1f, "t");
    // Ten frames of 0.05 s make 0.5 s: enough for the 0.1 s timer, too little for this one, which
    // is left as the running scene's only pending timer.
    FunctionTimer::Create(
        scene(), [] {}, 5.0f, "later");
    for (int frame = 0; frame < 10; ++frame) {
        frozen->Step(0.05);
        engine->Step(0.05);
    }
    EXPECT_EQ(frozenCalls, 0) << "its engine's time stands still";
    EXPECT_EQ(runningCalls, 1);
    EXPECT_EQ(FunctionTimer::ActiveCount(frozen->scene()), 1u);
    FunctionTimer::StopTimer(scene(), "t");  // none of that name left here; the frozen one stays
    EXPECT_EQ(FunctionTimer::ActiveCount(frozen->scene()), 1u);
    EXPECT_EQ(FunctionTimer::ActiveCount(scene()), 1u);
    // The fixture's member now holds the second engine, so the test quits this one itself.
    frozen->Quit();
}

TEST_F(FxSceneTest, AutoDisablerGoesOffByTheFirstEnablingsTimer) {
    Load(R"({"objects": [{"name": "Flash", "active": false,
                         "components": [{"type": "AutoDisabler"}]}]})");
    GameObject& flash = Object("/Flash");
    Step();
    constexpr double frame = 0.125;
    flash.SetActive(true);  // timer 1 fires in the frame ending at 3.125 s
    Step(8, frame);         // 1 s
    // Disabling does not cancel timer 1, and enabling again adds a second, so two run side by
    // side.
    flash.SetActive(false);
    flash.SetActive(true);  // timer 2 fires at 4.125 s
    Step(16, frame);        // 3 s: the first timer is at 0, not below it
    EXPECT_TRUE(flash.activeSelf());
    EXPECT_EQ(FunctionTimer::ActiveCount(), 2u);
    Step(1, frame);  // 3.125 s
    EXPECT_FALSE(flash.activeSelf()) << "the first enabling's timer";
    EXPECT_EQ(FunctionTimer::ActiveCount(), 1u);
    flash.SetActive(true);  // a third timer, and the second still runs
    // Eight frames from 3.125 s reach 4.125 s, where timer 2 ends the third enabling after only
    // one second.
    Step(8, frame);         // 4.125 s
    EXPECT_FALSE(flash.activeSelf()) << "the second enabling's timer";
}

TEST_F(FxSceneTest, TimerSwitchEndsWhenTheSummedFrameTimesReachItsCountdown) {
    Load(R"({"objects": [{"name": "Banner", "components": [{"type": "TimerSwitch"}]}]})");
    auto& timer = Get<TimerSwitch>("/Banner");
    Step(10, 0.25);
    EXPECT_TRUE(Object("/Banner").activeSelf()) << "nothing happens before StartTimer";
    timer.StartTimer();
    Time::SetTimeScale(0.0f);
    // Frames at scale 0 take nothing off the countdown, so only the three that follow count: they
    // use 0.75 s and leave 0.25 s.
    Step(4, 0.25);
    Time::SetTimeScale(1.0f);
    Step(3, 0.25);
    EXPECT_TRUE(Object("/Banner").activeSelf());
    EXPECT_FLOAT_EQ(timer.timeLeft(), 0.25f);
    // The fourth counted frame brings the time left to exactly 0, and that is enough here, whereas
    // a FunctionTimer must fall below zero.
    Step(1, 0.25);
    EXPECT_FALSE(Object("/Banner").activeSelf());
    EXPECT_FALSE(timer.canPlay());
}

}  // namespace
}  // namespace volley::fxtest
