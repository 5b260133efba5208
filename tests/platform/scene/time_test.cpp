// Frame time, time scale and the fixed physics steps.
#include <gtest/gtest.h>

#include <vector>

#include "scene_test_support.h"

namespace volley::scenetest {
namespace {

// Time::deltaTime() is read inside both callbacks on purpose: the same call has to give the fixed
// step in FixedUpdate and the scaled frame time in Update. The tests then compare these records
// with the engine's own counters.
class StepCounter : public Component {
  public:
    void FixedUpdate() override {
        ++steps;
        fixedDeltas.push_back(Time::deltaTime());
    }
    void Update() override {
        ++frames;
        frameDeltas.push_back(Time::deltaTime());
        unscaledDeltas.push_back(Time::unscaledDeltaTime());
    }
    int steps = 0;
    int frames = 0;
    std::vector<float> fixedDeltas, frameDeltas, unscaledDeltas;
};

struct StepCase {
    const char* name;
    double frameTime;
    float timeScale;
    double seconds;
    long long frames;
    long long steps;
    float deltaTime;  // Time::deltaTime in every frame
};

class FixedSteps : public SceneTest, public testing::WithParamInterface<StepCase> {};

TEST_P(FixedSteps, CountPerTimeScaleAndFrameTime) {
    const StepCase& c = GetParam();
    ComponentRegistry::Instance().Register<StepCounter>("SceneTest.StepCounter");
    Load(R"({"objects": [{"name": "Clock", "components": [{"type": "SceneTest.StepCounter"}]}]})");
    Time::SetTimeScale(c.timeScale);
    // The frame count follows from the two arguments: 2.0 seconds at 1/60 second per frame is 120
    // frames, whatever the time scale.
    engine->Run(c.seconds, c.frameTime);
    StepCounter& counter = Get<StepCounter>("/Clock");

    EXPECT_EQ(engine->frames(), c.frames);
    EXPECT_EQ(Time::frameCount(), c.frames);
    EXPECT_EQ(counter.frames, c.frames);
    EXPECT_EQ(engine->physicsSteps(), c.steps);
    EXPECT_EQ(counter.steps, c.steps);
    // ASSERT stops at the first wrong value. The TenMinutes case records 30000 steps, and EXPECT
    // could report each one.
    for (float delta : counter.fixedDeltas) {
        ASSERT_FLOAT_EQ(delta, 0.02f);
    }
    for (std::size_t i = 0; i < counter.frameDeltas.size(); ++i) {
        ASSERT_FLOAT_EQ(counter.frameDeltas[i], c.deltaTime) << "frame " << i;
        // The unscaled delta ignores the time scale but not the cap of a third of a second, so a
        // frame of 0.5 seconds reports 1/3 here.
        ASSERT_FLOAT_EQ(counter.unscaledDeltas[i], static_cast<float>(std::min(c.frameTime, 1.0 / 3.0)));
    }
    // Game time adds up the capped and scaled deltas while real time does not. In
    // LongFramesAreCapped four frames give 4 * 1/3 = 1.333 seconds of game time against 2.0 of
    // real time.
    EXPECT_NEAR(Time::time(), c.deltaTime * static_cast<double>(c.frames), 1e-4);
    EXPECT_NEAR(Time::realtimeSinceStartup(), c.seconds, 1e-9);
}

// Steps are the whole multiples of 0.02 seconds in the game time: 1.333 / 0.02 = 66.7 gives 66.
// The cap comes before the scale: a frame of 1.0 second at double speed is cut to 1/3 and then
// doubled to 2/3, so three frames make 2.0 seconds and 100 steps.
const StepCase kStepCases[] = {
    {"SixtyHertz", 1.0 / 60.0, 1.0f, 2.0, 120, 100, 1.0f / 60.0f},
    {"SixtyHertzDoubleSpeed", 1.0 / 60.0, 2.0f, 2.0, 120, 200, 2.0f / 60.0f},
    {"SixtyHertzFrozen", 1.0 / 60.0, 0.0f, 2.0, 120, 0, 0.0f},
    {"SixtyHertzHalfSpeed", 1.0 / 60.0, 0.5f, 2.0, 120, 50, 0.5f / 60.0f},
    {"FiftyHertz", 0.02, 1.0f, 2.0, 100, 100, 0.02f},
    {"OneHundredFortyFourHertz", 1.0 / 144.0, 1.0f, 2.0, 288, 100, 1.0f / 144.0f},
    {"LongFramesAreCapped", 0.5, 1.0f, 2.0, 4, 66, 1.0f / 3.0f},
    {"LongFramesCappedThenScaled", 1.0, 2.0f, 3.0, 3, 100, 2.0f / 3.0f},
    {"TenMinutes", 1.0 / 60.0, 1.0f, 600.0, 36000, 30000, 1.0f / 60.0f},
};

INSTANTIATE_TEST_SUITE_P(Time, FixedSteps, testing::ValuesIn(kStepCases),
                         [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

TEST_F(SceneTest, TimeScaleChangesTakeEffectInTheNextFrameAndNegativeScalesAreRefused) {
    ComponentRegistry::Instance().Register<StepCounter>("SceneTest.StepCounter");
    Load(R"({"objects": [{"name": "Clock", "components": [{"type": "SceneTest.StepCounter"}]}]})");
    engine->Run(1.0, 1.0 / 60.0);
    EXPECT_EQ(engine->physicsSteps(), 50);
    Time::SetTimeScale(0.0f);
    engine->Run(1.0, 1.0 / 60.0);
    EXPECT_EQ(engine->physicsSteps(), 50);
    Time::SetTimeScale(1.0f);
    engine->Run(1.0, 1.0 / 60.0);
    EXPECT_EQ(engine->physicsSteps(), 100);
    // The scale was 1 before this call, so reading 0 shows that a negative value is stored as zero
    // and does not leave the old scale in place.
    Time::SetTimeScale(-1.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // A frame of zero or negative real time moves nothing.
    Time::SetTimeScale(1.0f);
    // The scale is back at 1 by now. With a scale of 0 the time would stand still for any frame
    // length and the check would prove nothing.
    const double before = Time::time();
    engine->Step(0.0);
    engine->Step(-1.0);
    EXPECT_EQ(Time::time(), before);
    EXPECT_EQ(engine->physicsSteps(), 100);
}

}  // namespace
}  // namespace volley::scenetest
