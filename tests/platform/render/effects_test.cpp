// Particle effect timing, line points, materials on renderers and quality levels.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/quality_settings.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/widget_fixture.h"

namespace volley::widgettest {
namespace {

struct StopCase {
    const char* name;
    float timeScale;
    bool unscaled;
    float duration;
    float lifetime;
    int frames;  // the frame after Play in which the effect has stopped, at 60 frames per second
};

// Each case runs as a test of its own with a freshly loaded scene, so no effect carries over from
// the case before.
class ParticleStop : public WidgetTest, public testing::WithParamInterface<StopCase> {};

TEST_P(ParticleStop, StopsInTheFirstFrameAfterItsTimeHasPassed) {
    const StopCase& c = GetParam();
    // With playOnAwake off, the effect begins at the explicit Play below, which makes the frame
    // count exact.
    Load(
        R"({"objects": [{"name": "Fx", "components": [{"type": "ParticleSystem", "playOnAwake": false}]}]})");
    auto& fx = Get<ParticleSystem>("/Fx");
    fx.SetDuration(c.duration);
    fx.SetStartLifetime(c.lifetime);
    fx.SetUseUnscaledTime(c.unscaled);
    Time::SetTimeScale(c.timeScale);
    Step();
    EXPECT_TRUE(fx.isStopped()) << "not played yet";
    fx.Play();
    EXPECT_TRUE(fx.isPlaying());
    // Runs all but the last frame: for 60 frames, 59 steps must leave the effect playing and the
    // 60th, after the loop, must stop it. This catches stopping too early as well as too late.
    for (int frame = 1; frame < c.frames; ++frame) {
        Step();
        ASSERT_TRUE(fx.isPlaying()) << "frame " << frame;
    }
    Step();
    EXPECT_TRUE(fx.isStopped());
    EXPECT_FALSE(fx.isPlaying());
}

// The expected frame is (duration + lifetime) * 60, divided by the time scale unless the effect
// runs on unscaled time. LastParticlesLiveOn gives (0.5 + 0.25) * 60 = 45, DoubleSpeed gives 60 /
// 2 = 30.
INSTANTIATE_TEST_SUITE_P(Timing, ParticleStop,
                         testing::Values(StopCase{"OneSecond", 1.0f, false, 1.0f, 0.0f, 60},
                                         StopCase{"DoubleSpeed", 2.0f, false, 1.0f, 0.0f, 30},
                                         StopCase{"LastParticlesLiveOn", 1.0f, false, 0.5f, 0.25f, 45},
                                         StopCase{"UnscaledIgnoresSpeed", 2.0f, true, 1.0f, 0.0f, 60}),
                         [](const testing::TestParamInfo<StopCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(WidgetTest, ParticleEffectHeldByTimeScaleZeroAndStoppedByDeactivation) {
    Load(R"({"objects": [{"name": "Fx", "active": false, "components": [
      {"type": "ParticleSystem", "duration": 0.5}]}, {"name": "Loop", "components": [
      {"type": "ParticleSystem", "duration": 0.1, "loop": true}]}]})");
    auto& fx = Get<ParticleSystem>("/Fx");
    EXPECT_TRUE(fx.isStopped());
    Object("/Fx").SetActive(true);  // plays on awake whenever enabled
    EXPECT_TRUE(fx.isPlaying());
    Time::SetTimeScale(0.0f);
    // Two seconds of frames, four times the duration of Fx, so an effect that ignored the time
    // scale would have stopped by now.
    Step(120);
    EXPECT_TRUE(fx.isPlaying()) << "paused time does not run the effect out";
    EXPECT_TRUE(Get<ParticleSystem>("/Loop").isPlaying());
    Time::SetTimeScale(1.0f);
    // Ten frames are about 0.17 of the 0.5 seconds, so the stop that follows can only come from
    // the deactivation.
    Step(10);
    Object("/Fx").SetActive(false);
    EXPECT_TRUE(fx.isStopped());
    // One second is ten rounds of the 0.1 second loop.
    Step(60);
    EXPECT_TRUE(Get<ParticleSystem>("/Loop").isPlaying()) << "a loop plays until stopped";
    // Stop takes effect at once; no frame has to pass before isStopped reports it.
    Get<ParticleSystem>("/Loop").Stop();
    EXPECT_TRUE(Get<ParticleSystem>("/Loop").isStopped());
}

TEST_F(WidgetTest, LineRendererKeepsItsPoints) {
    Load(R"({"objects": [{"name": "Line", "components": [{"type": "LineRenderer"}]}]})");
    auto& line = Get<LineRenderer>("/Line");
    EXPECT_EQ(line.positionCount(), 0);
    // SetPositions also sets the count, here from 0 to 3, whereas SetPosition only replaces a
    // point that already exists.
    line.SetPositions({Vector3(1, 0.3f, 0), Vector3(2, 0.3f, 5), Vector3(0, 0.3f, 9)});
    ASSERT_EQ(line.positionCount(), 3);
    EXPECT_EQ(line.GetPosition(1), Vector3(2, 0.3f, 5));
    line.SetPosition(2, Vector3(4, 0, 4));
    EXPECT_EQ(line.GetPosition(2), Vector3(4, 0, 4));
    // Shrinking drops points from the end and keeps the first ones. Index 2 was valid a moment ago
    // and now throws, just as a negative index does.
    line.SetPositionCount(2);
    EXPECT_EQ(line.positions(), (std::vector<Vector3>{Vector3(1, 0.3f, 0), Vector3(2, 0.3f, 5)}));
    EXPECT_THROW(line.GetPosition(2), AssertionFailure);
    EXPECT_THROW(line.SetPosition(-1, Vector3(0)), AssertionFailure);
    line.SetPositionCount(0);
    EXPECT_EQ(line.positionCount(), 0);
}

TEST_F(WidgetTest, RendererMaterialComesFromTheLibraryByName) {
    // The library is a single instance shared by the whole process, so the prefix keeps these
    // names apart from other materials. They have to be added before Load, because names are
    // resolved while the scene loads.
    Material* red = MaterialLibrary::Instance().Add("EffectsTest.Red", Color{1, 0, 0, 1});
    Material* blue = MaterialLibrary::Instance().Add("EffectsTest.Blue", Color{0, 0, 1, 1});
    Load(
        R"({"objects": [{"name": "Block", "components": [{"type": "MeshRenderer", "material": "EffectsTest.Red"}]}]})");
    Renderer* renderer = Object("/Block").GetComponent<Renderer>();
    ASSERT_NE(renderer, nullptr) << "found through the base type";
    EXPECT_EQ(renderer->material(), red);
    renderer->SetMaterial(blue);
    EXPECT_EQ(renderer->material(), blue);
    // An unknown material name fails the load itself instead of leaving a renderer without a
    // material.
    EXPECT_THROW(LoadSceneText(R"({"objects": [{"name": "B", "components": [
      {"type": "Renderer", "material": "EffectsTest.NoSuchMaterial"}]}]})",
                               "bad.json"),
                 SceneLoadError);
}

TEST(QualitySettingsTest, LevelsSelectTheirPipelineAndClampOutsideTheRange) {
    // The settings are static, so the test resets them first to start from known values and again
    // at the end to leave none of its own behind.
    QualitySettings::Reset();
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    QualitySettings::SetQualityLevel(2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(QualitySettings::renderPipeline(), RenderPipelineLibrary::Instance().Find("High"));
    // The game may then choose other settings for the level.
    QualitySettings::SetRenderPipeline(RenderPipelineLibrary::Instance().Find("Low"));
    EXPECT_EQ(QualitySettings::renderPipeline()->name, "Low");
    EngineLog::SilenceConsole();
    // With three levels the valid range is 0 to 2, so 7 becomes 2 and -1 becomes 0.
    QualitySettings::SetQualityLevel(7);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    QualitySettings::SetQualityLevel(-1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);

    QualitySettings::SetVSyncCount(0);
    Application::SetTargetFrameRate(60);
    EXPECT_EQ(QualitySettings::vSyncCount(), 0);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    // Clamped as well: 4 is the highest count kept.
    QualitySettings::SetVSyncCount(9);
    EXPECT_EQ(QualitySettings::vSyncCount(), 4);
    // Reset also reaches the frame rate held by Application, which took 60 above and returns to
    // -1.
    QualitySettings::Reset();
    EXPECT_EQ(Application::targetFrameRate(), -1);
}

}  // namespace
}  // namespace volley::widgettest
