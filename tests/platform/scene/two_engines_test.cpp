// Two engines in one process, stepped in turns, one standing still and one running, each with its own
// screen, quality, camera, input, physics, routines and tweens, then destroyed in either order. Each one's
// components see only their own engine's state (the sanitizer build would catch a read of a destroyed
// one), and neither engine changes the other's.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/random.h"
#include "platform/headless/scripted_input.h"
#include "platform/input/input_system.h"
#include "platform/physics/components/physics.h"
#include "platform/physics/components/physics_scene.h"
#include "platform/register_platform_components.h"
#include "platform/render/camera.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_frame.h"
#include "platform/render/render_world.h"
#include "platform/render/screen.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/time.h"
#include "platform/tween/tween.h"
#include "platform/ui/event_system.h"
#include "tests/support/temp_data_folders.h"

namespace volley {
namespace {

// What one frame's per-frame callback of a scene read through the free functions.
struct Seen {
    float deltaTime = 0.0f;
    double time = 0.0;
    int screenWidth = 0;
    int qualityLevel = -1;
    const Camera* camera = nullptr;
    bool buttonHeld = false;
    bool hitWall = false;
    int draw = 0;  // from the engine's random source
};

// Reads what game code reads every frame, starts a routine that waits half a second of game time and a
// tween of its own scale to 2 over the same half second.
class Probe : public Component {
  public:
    void Start() override {
        StartCoroutine(WaitThenMark());
        Tweens::ScaleTo(gameObject(), 2.0f, 0.5f);
    }
    void Update() override {
        RaycastHit hit;
        seen.push_back(Seen{
            Time::deltaTime(), Time::time(), Screen::width(), QualitySettings::GetQualityLevel(),
            Camera::main(), Input::GetMouseButton(0),
            Physics::Raycast(Vector3(0.0f), Vector3(1.0f, 0.0f, 0.0f), hit, 100.0f, LayerMask::Everything()),
            Random::Range(0, 1 << 30)});
    }

    std::vector<Seen> seen;
    bool waited = false;

  private:
    Routine WaitThenMark() {
        co_await WaitForSeconds{0.5f};
        waited = true;
    }
};

// `wall`: a box on the +x axis that a ray from the origin hits.
std::unique_ptr<Engine> StartedEngine(InputBackend& input, bool wall) {
    const std::string box = wall ? R"(, {"name": "Wall", "position": [5, 0, 0], "components": [
        {"type": "BoxCollider", "size": [1, 10, 10]}, {"type": "Rigidbody"}]})"
                                 : "";
    const std::string json = R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera", "main": true}]},
        {"name": "Probe", "components": [{"type": "TwoEngines.Probe"}]})" +
                             box + "]}";
    auto engine = std::make_unique<Engine>([json] { return LoadSceneText(json, "two.json"); });
    engine->AddSceneHook([&input](Scene& scene) {
        AttachInput(scene, &input);
        scene.AddService(std::make_unique<PhysicsScene>());
        AttachRenderWorld(scene, nullptr);
    });
    engine->Start();
    return engine;
}

Probe& ProbeOf(Engine& engine) {
    return *engine.scene().Find("/Probe")->GetComponent<Probe>();
}

TEST(TwoEngines, EachSeesItsOwnTimeScreenQualityCameraInputAndPhysicsWhicheverGoesFirst) {
    // Pausing and quitting write the preference file: keep it in a folder of this test.
    const test_support::TempDataFolders folders("volley-two-engines");
    RegisterPlatformComponents();
    ComponentRegistry::Instance().Register<Probe>("TwoEngines.Probe");
    for (const bool stillGoesFirst : {true, false}) {
        // `still` stands at time scale 0, paused, on a small screen at the top quality, its mouse button
        // held from its second frame, with a wall in its scene; `running` runs at twice the speed.
        SeedAllRandomSources(9);  // the seed both engines' sources start from
        ScriptedInput stillInput;
        ScriptedInput runningInput;
        stillInput.Press(ScriptTime::Frame(2), Vector2(10.0f, 10.0f));
        std::unique_ptr<Engine> still = StartedEngine(stillInput, true);
        Screen::Of(*still).SetSize(800, 600);
        QualitySettings::Of(*still).SetQualityLevel(2);
        still->clock().SetTimeScale(0.0f);
        still->SetPaused(true);
        std::unique_ptr<Engine> running = StartedEngine(runningInput, false);
        running->clock().SetTimeScale(2.0f);

        for (int frame = 0; frame < 10; ++frame) {
            still->Step(0.1);
            running->Step(0.05);
        }

        EXPECT_EQ(still->clock().frameCount(), 10);
        EXPECT_EQ(still->clock().time(), 0.0);
        EXPECT_NEAR(still->clock().realtimeSinceStartup(), 1.0, 1e-9);
        EXPECT_EQ(running->clock().frameCount(), 10);
        EXPECT_NEAR(running->clock().time(), 1.0, 1e-6);
        EXPECT_EQ(still->physicsSteps(), 0);
        EXPECT_EQ(running->physicsSteps(), 50);

        const Camera* stillCamera = still->scene().Find("/Camera")->GetComponent<Camera>();
        const Camera* runningCamera = running->scene().Find("/Camera")->GetComponent<Camera>();
        for (const Seen& seen : ProbeOf(*still).seen) {
            EXPECT_EQ(seen.deltaTime, 0.0f);
            EXPECT_EQ(seen.time, 0.0);
            EXPECT_EQ(seen.screenWidth, 800);
            EXPECT_EQ(seen.qualityLevel, 2);
            EXPECT_EQ(seen.camera, stillCamera);
            EXPECT_TRUE(seen.hitWall);
        }
        for (const Seen& seen : ProbeOf(*running).seen) {
            EXPECT_FLOAT_EQ(seen.deltaTime, 0.1f);
            EXPECT_EQ(seen.screenWidth, Display::DefaultWidth);
            EXPECT_EQ(seen.qualityLevel, 0);
            EXPECT_EQ(seen.camera, runningCamera);
            EXPECT_FALSE(seen.buttonHeld);
            EXPECT_FALSE(seen.hitWall);
        }
        ASSERT_EQ(ProbeOf(*still).seen.size(), 10u);
        ASSERT_EQ(ProbeOf(*running).seen.size(), 10u);
        for (std::size_t frame = 0; frame < 10; ++frame) {
            EXPECT_EQ(ProbeOf(*still).seen[frame].draw, ProbeOf(*running).seen[frame].draw)
                << "the same sequence from the same seed, whatever the other engine drew in between";
        }
        EXPECT_FALSE(ProbeOf(*still).seen[0].buttonHeld);
        EXPECT_TRUE(ProbeOf(*still).seen[1].buttonHeld) << "pressed in its second frame";
        EXPECT_EQ(ProbeOf(*running).seen.back().time, running->clock().time());

        // The routine and the tween keep their own scene's time: they ended in the running engine only.
        EXPECT_FALSE(ProbeOf(*still).waited);
        EXPECT_TRUE(ProbeOf(*running).waited);
        EXPECT_EQ(still->scene().Find("/Probe")->localScale().x, 1.0f);
        EXPECT_EQ(running->scene().Find("/Probe")->localScale().x, 2.0f);

        // What each engine's render world would draw: its own screen, quality and camera.
        RenderFrame stillFrame;
        RenderFrame runningFrame;
        RenderWorld::Of(&still->scene())->BuildFrame(stillFrame);
        RenderWorld::Of(&running->scene())->BuildFrame(runningFrame);
        EXPECT_EQ(stillFrame.viewportWidth, 800);
        EXPECT_EQ(stillFrame.viewportHeight, 600);
        EXPECT_EQ(runningFrame.viewportWidth, Display::DefaultWidth);
        EXPECT_EQ(runningFrame.viewportHeight, Display::DefaultHeight);
        EXPECT_FLOAT_EQ(stillFrame.projection[1][1] / stillFrame.projection[0][0], 800.0f / 600.0f)
            << "each camera takes the aspect of its own engine's screen";
        EXPECT_FLOAT_EQ(
            runningFrame.projection[1][1] / runningFrame.projection[0][0],
            static_cast<float>(Display::DefaultWidth) / static_cast<float>(Display::DefaultHeight));

        // Outside any frame, the free functions name the engine this thread stepped last.
        EXPECT_EQ(Engine::Active(), running.get());
        EXPECT_EQ(Screen::width(), Display::DefaultWidth);
        EXPECT_EQ(InputSystem::Current(), running->scene().Service<InputSystem>());
        EXPECT_EQ(EventSystem::current(), running->scene().Service<EventSystem>());

        std::unique_ptr<Engine>& goes = stillGoesFirst ? still : running;
        std::unique_ptr<Engine>& stays = stillGoesFirst ? running : still;
        const double staysTime = stays->clock().time();  // before one more frame of 0.1 s
        const std::size_t staysSeen = ProbeOf(*stays).seen.size();
        goes->Quit();
        stays->Step(0.1);
        // The engine that goes leaves the thread to the one it worked with, which is alive.
        goes.reset();
        EXPECT_EQ(Engine::Active(), stays.get());
        EXPECT_NEAR(stays->clock().time(), staysTime + (stillGoesFirst ? 0.2 : 0.0), 1e-6);
        EXPECT_EQ(stays->frames(), 11);
        ASSERT_EQ(ProbeOf(*stays).seen.size(), staysSeen + 1);
        EXPECT_EQ(ProbeOf(*stays).seen.back().screenWidth, stillGoesFirst ? Display::DefaultWidth : 800);
        EXPECT_EQ(ProbeOf(*stays).seen.back().camera, stillGoesFirst ? runningCamera : stillCamera);

        stays->Quit();
        stays.reset();
        EXPECT_EQ(Engine::Active(), nullptr);
        EXPECT_EQ(Screen::width(), Display::DefaultWidth) << "the headless display without an engine";
        EXPECT_EQ(Time::time(), 0.0);
    }
}

}  // namespace
}  // namespace volley
