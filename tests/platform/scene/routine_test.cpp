// Timed routines: the first step inside the start call, waits in scaled and real time, stopping.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "scene_test_support.h"

namespace volley::scenetest {
namespace {

// Tells whether a routine's frame (its locals) still exists.
struct Alive {
    bool* flag;
    explicit Alive(bool* f) : flag(f) { *flag = true; }
    // Destroying a suspended coroutine runs the destructors of its locals, so the flag drops even
    // for a routine that never reaches its end.
    ~Alive() { *flag = false; }
};

// The routines report through counters: steps counts stages reached, ticks counts resumptions
// after a wait. Both belong to the component, so several routines on one host add to the same
// numbers.
class RoutineHost : public Component {
  public:
    void Update() override { Note("host.Update"); }
    void LateUpdate() override { Note("host.LateUpdate"); }

    Routine Wait(float seconds, bool realtime) {
        ++steps;
        // Recorded in the first step, which runs inside StartCoroutine; the difference to
        // resumedFrame is therefore the number of frames the wait took.
        startedFrame = Time::frameCount();
        if (realtime) {
            co_await WaitForSecondsRealtime{seconds};
        } else {
            co_await WaitForSeconds{seconds};
        }
        resumedFrame = Time::frameCount();
        Note("host.Resumed");
        ++steps;
    }
    Routine FinishAtOnce() {
        ++steps;
        // The co_return is what makes this a coroutine although it never waits, so it is already
        // finished when StartCoroutine returns.
        co_return;
    }
    Routine Forever(bool* alive) {
        Alive guard(alive);
        for (;;) {
            co_await NextFrame{};
            ++ticks;
        }
    }
    Routine StopsItselfOnSecondTick(bool* alive) {
        Alive guard(alive);
        for (;;) {
            co_await NextFrame{};
            ++ticks;
            if (ticks == 2) {
                // The handle names the routine that is running right now, so its frame cannot go
                // yet: the code carries on round the loop and ends at the next co_await.
                StopCoroutine(job);
            }
        }
    }
    // Takes a pointer because the other routine is started after this one; the handle is read only
    // after the first wait, when it has been filled in.
    Routine StopsOther(std::optional<Coroutine>* other) {
        co_await NextFrame{};
        StopCoroutine(*other);
        ++ticks;
    }
    Routine DeactivatesItsObject(bool* alive) {
        Alive guard(alive);
        co_await NextFrame{};
        gameObject()->SetActive(false);
        // Still runs after the deactivation, since the routine ends only at its next wait; the
        // second increment below must not be reached.
        ++ticks;
        co_await NextFrame{};
        ++ticks;
    }
    Routine Asserts() {
        co_await NextFrame{};
        // No tick is counted here, so on a fresh host ticks is 0 and the check fails, in the frame
        // after the start.
        VOLLEY_ASSERT(ticks > 0, "the routine of " + Describe() + " ran before its first tick");
    }
    Routine Throws() {
        co_await NextFrame{};
        throw std::runtime_error("routine failed");
    }

    int steps = 0;
    int ticks = 0;
    long long startedFrame = -1;
    long long resumedFrame = -1;
    std::optional<Coroutine> job;
};

class RoutineTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The type must be registered before Load, because the description refers to it by this
        // name.
        ComponentRegistry::Instance().Register<RoutineHost>("SceneTest.RoutineHost");
        Load(R"({"objects": [{"name": "Host", "components": [{"type": "SceneTest.RoutineHost"}]},
                              {"name": "Other", "components": [{"type": "SceneTest.RoutineHost"}]}]})");
        Step(kFrame);
        host = &Get<RoutineHost>("/Host");
    }
    static constexpr double kFrame = 1.0 / 60.0;
    RoutineHost* host = nullptr;
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartCall) {
    const std::optional<Coroutine> waiting = host->StartCoroutine(host->Wait(1.0f, false));
    EXPECT_EQ(host->steps, 1);
    ASSERT_TRUE(waiting.has_value());
    EXPECT_TRUE(scene().routines().IsRunning(*waiting));

    const std::optional<Coroutine> done = host->StartCoroutine(host->FinishAtOnce());
    EXPECT_EQ(host->steps, 2);
    // A routine that finished in its first step gives no handle, so callers must check before
    // using the result.
    EXPECT_FALSE(done.has_value());
    EXPECT_EQ(scene().routines().RunningCount(), 1u);
}

struct WaitCase {
    const char* name;
    float timeScale;
    bool realtime;
    float seconds;
    double frameTime;
    int framesToResume;  // -1: never within 300 frames
};

class RoutineWaits : public RoutineTest, public testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaits, ResumeInTheFirstFrameAfterTheWaitAfterTheUpdates) {
    const WaitCase& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    host->StartCoroutine(host->Wait(c.seconds, c.realtime));
    // The limit of 300 frames ends the frozen case, whose wait never runs out. Clearing the
    // journal each time leaves only the lines of the frame that resumed.
    for (int i = 0; i < 300 && host->resumedFrame < 0; ++i) {
        Journal().clear();
        Step(c.frameTime);
    }
    if (c.framesToResume < 0) {
        EXPECT_EQ(host->resumedFrame, -1);
        return;
    }
    EXPECT_EQ(host->resumedFrame - host->startedFrame, c.framesToResume);
    EXPECT_EQ(host->steps, 2);
    // Within its frame: after the per-frame callbacks, before the late ones.
    EXPECT_EQ(Journal(),
              (Lines{"host.Update", "host.Update", "host.Resumed", "host.LateUpdate", "host.LateUpdate"}));
    EXPECT_EQ(scene().routines().RunningCount(), 0u);
}

// Scaled waits count frame time times the scale: 0.3 s at 1/60 s is 18 frames, 9 at double speed,
// 36 at half. Real-time waits ignore both the scale and the cap, so one second of 0.5 s frames
// takes 2 frames instead of 3.
const WaitCase kWaitCases[] = {
    {"Scaled", 1.0f, false, 0.3f, 1.0 / 60.0, 18},
    {"ScaledOneSecond", 1.0f, false, 1.0f, 1.0 / 60.0, 60},
    {"ScaledAtDoubleSpeed", 2.0f, false, 0.3f, 1.0 / 60.0, 9},
    {"ScaledAtHalfSpeed", 0.5f, false, 0.3f, 1.0 / 60.0, 36},
    {"ScaledFrozen", 0.0f, false, 0.3f, 1.0 / 60.0, -1},
    {"ScaledZeroSeconds", 1.0f, false, 0.0f, 1.0 / 60.0, 1},
    {"ScaledWithCappedFrames", 1.0f, false, 1.0f, 0.5, 3},  // frames count 1/3 s each
    {"RealtimeFrozen", 0.0f, true, 0.3f, 1.0 / 60.0, 18},
    {"RealtimeAtDoubleSpeed", 2.0f, true, 0.3f, 1.0 / 60.0, 18},
    {"RealtimeUncapped", 1.0f, true, 1.0f, 0.5, 2},
};

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Waits, RoutineWaits, testing::ValuesIn(kWaitCases),
                         [](const testing::TestParamInfo<WaitCase>& info) { return info.param.name; });

TEST_F(RoutineTest, StoppingByHandle) {
    bool alive = false;
    const std::optional<Coroutine> forever = host->StartCoroutine(host->Forever(&alive));
    ASSERT_TRUE(forever.has_value());
    Step(kFrame);
    Step(kFrame);
    EXPECT_EQ(host->ticks, 2);
    EXPECT_TRUE(alive);

    host->StopCoroutine(forever);
    EXPECT_FALSE(alive) << "stopping destroys the routine's frame at once";
    EXPECT_FALSE(scene().routines().IsRunning(*forever));
    Step(kFrame);
    EXPECT_EQ(host->ticks, 2);

    // Stopping again, stopping nothing and stopping a finished routine change nothing.
    host->StopCoroutine(forever);
    host->StopCoroutine(std::optional<Coroutine>());
    host->StopCoroutine(Coroutine{999});
    const std::optional<Coroutine> shortWait = host->StartCoroutine(host->Wait(0.0f, false));
    bool otherAlive = false;
    const std::optional<Coroutine> another = host->StartCoroutine(host->Forever(&otherAlive));
    Step(kFrame);
    ASSERT_TRUE(shortWait.has_value());
    EXPECT_FALSE(scene().routines().IsRunning(*shortWait));
    // This handle is out of date; stopping it must not hit the routine started after it, which is
    // still running.
    host->StopCoroutine(shortWait);
    EXPECT_TRUE(otherAlive);
    EXPECT_TRUE(scene().routines().IsRunning(*another));

    host->StopAllCoroutines();
    EXPECT_FALSE(otherAlive);
}

TEST_F(RoutineTest, ARoutineStoppingItselfEndsAtItsNextWait) {
    bool alive = false;
    // The handle is stored only after the first step has run, in time for the second tick, which
    // is the first to read it.
    host->job = host->StartCoroutine(host->StopsItselfOnSecondTick(&alive));
    for (int i = 0; i < 5; ++i) {
        Step(kFrame);
    }
    EXPECT_EQ(host->ticks, 2);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(scene().routines().IsRunning(*host->job));
    EXPECT_EQ(scene().routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, ARoutineStoppedByAnotherInTheSameFrameDoesNotResume) {
    bool alive = false;
    std::optional<Coroutine> victim;
    host->StartCoroutine(host->StopsOther(&victim));
    // Routines resume in the order they were started, so the stopper goes first and its victim is
    // gone before its turn. The single tick counted is the stopper's own.
    victim = host->StartCoroutine(host->Forever(&alive));  // later in the same frame's order
    Step(kFrame);
    EXPECT_EQ(host->ticks, 1) << "only the stopping routine ran";
    EXPECT_FALSE(alive);
}

TEST_F(RoutineTest, RoutinesEndWithTheirObjectsDeactivation) {
    bool alive = false;
    RoutineHost& other = Get<RoutineHost>("/Other");
    bool otherAlive = false;
    other.StartCoroutine(other.Forever(&otherAlive));
    host->StartCoroutine(host->Forever(&alive));
    Step(kFrame);
    Object("/Host").SetActive(false);
    EXPECT_FALSE(alive) << "ended inside the deactivation";
    EXPECT_TRUE(otherAlive);
    Object("/Host").SetActive(true);
    Step(kFrame);
    // Reactivating the object does not bring its routines back: the count stays at the one tick
    // from before, while the other host's routine goes on to 2.
    EXPECT_EQ(host->ticks, 1);
    EXPECT_EQ(other.ticks, 2);

    // Nothing starts on an inactive object.
    EngineLog::SilenceConsole();
    Object("/Host").SetActive(false);
    bool never = false;
    EXPECT_FALSE(host->StartCoroutine(host->Forever(&never)).has_value());
    // The flag stays false because calling Forever only creates the routine; its body first runs
    // in StartCoroutine, which refuses here.
    EXPECT_FALSE(never);
    EngineLog::SetConsoleLevel(LogType::Warning);
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnObjectEnds) {
    bool alive = false;
    host->StartCoroutine(host->DeactivatesItsObject(&alive));
    Step(kFrame);
    EXPECT_EQ(host->ticks, 1);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(Object("/Host").activeSelf());
    Object("/Host").SetActive(true);
    Step(kFrame);
    Step(kFrame);
    EXPECT_EQ(host->ticks, 1);
}

TEST_F(RoutineTest, AFailingRoutineIsLoggedAndEnds) {
    EngineLog::SilenceConsole();
    std::string logged;
    const EngineLog::SubscriptionId id =
        EngineLog::SubscribeThreaded([&](const std::string& condition, const std::string&, LogType type) {
            if (type == LogType::Exception) {
                logged = condition;
            }
        });
    host->StartCoroutine(host->Throws());
    Step(kFrame);
    // The subscriber writes to a local string, so it is removed before that string goes out of
    // scope.
    EngineLog::UnsubscribeThreaded(id);
    EngineLog::SetConsoleLevel(LogType::Warning);
    EXPECT_NE(logged.find("routine failed"), std::string::npos);
    EXPECT_EQ(scene().routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, AnAssertionInARoutineReachesTheTest) {
    host->StartCoroutine(host->Asserts());
    // Unlike the ordinary exception above, which is logged and kept inside the frame, a failed
    // assertion passes out of Step. The routine is removed all the same.
    EXPECT_THROW(Step(kFrame), AssertionFailure);
    EXPECT_EQ(scene().routines().RunningCount(), 0u);
}

}  // namespace
}  // namespace volley::scenetest
