// Two engines in one process, each with its scene and its physics, destroyed in either order: what names
// "the current one" names a live one or none, never a destroyed one (the sanitizer build would catch a
// read of one).
#include <gtest/gtest.h>

#include <memory>

#include "platform/physics/components/physics_scene.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_loader.h"
#include "tests/support/temp_data_folders.h"

namespace volley {
namespace {

std::unique_ptr<Engine> StartedEngine() {
    auto engine =
        std::make_unique<Engine>([] { return LoadSceneText(R"({"objects": [{"name": "A"}]})", "two.json"); });
    engine->AddSceneHook([](Scene& scene) { scene.AddService(std::make_unique<PhysicsScene>()); });
    engine->Start();
    return engine;
}

TEST(TwoEngines, TheCurrentOneIsAlwaysALiveOneWhicheverGoesFirst) {
    // Pausing and quitting write the preference file: keep it in a folder of this test.
    const test_support::TempDataFolders folders("volley-two-engines");
    for (const bool firstGoesFirst : {true, false}) {
        std::unique_ptr<Engine> first = StartedEngine();
        PhysicsScene* firstPhysics = first->scene().Service<PhysicsScene>();
        std::unique_ptr<Engine> second = StartedEngine();
        PhysicsScene* secondPhysics = second->scene().Service<PhysicsScene>();
        EXPECT_EQ(Engine::Current(), second.get());
        EXPECT_EQ(PhysicsScene::Current(), secondPhysics);
        first->Step(0.02);
        second->Step(0.02);

        std::unique_ptr<Engine>& goes = firstGoesFirst ? first : second;
        std::unique_ptr<Engine>& stays = firstGoesFirst ? second : first;
        PhysicsScene* staysPhysics = firstGoesFirst ? secondPhysics : firstPhysics;
        goes->Quit();
        goes.reset();
        EXPECT_EQ(Engine::Current(), stays.get()) << firstGoesFirst;
        EXPECT_EQ(PhysicsScene::Current(), staysPhysics) << firstGoesFirst;
        stays->Step(0.02);
        EXPECT_EQ(stays->frames(), 2);

        stays->Quit();
        stays.reset();
        EXPECT_EQ(Engine::Current(), nullptr) << firstGoesFirst;
        EXPECT_EQ(PhysicsScene::Current(), nullptr) << firstGoesFirst;
    }
}

}  // namespace
}  // namespace volley
