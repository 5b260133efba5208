// Reloading the scene: at the end of the frame, everything disabled, then destroyed, then loaded again.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "scene_test_support.h"

namespace volley::scenetest {
namespace {

const std::string kScene = R"({"objects": [
  {"name": "Game", "components": [)" +
                           RecorderJson("g1") + ", " + RecorderJson("g2", R"("_tick": true)") + R"(]},
  {"name": "Hidden", "active": false, "components": [)" +
                           RecorderJson("h1") + R"(]},
  {"name": "Other", "components": [)" +
                           RecorderJson("o1") + R"(]}]})";

class ReloadTest : public SceneTest {};

TEST_F(ReloadTest, ReloadAskedDuringAFrameHappensAtItsEnd) {
    Load(kScene);
    Step();
    Step();
    Time::SetTimeScale(0.5f);
    // An object added at run time marks the old scene; the new one is built from the description alone.
    // (Its address proves nothing: the new scene may well be allocated where the old one was.)
    scene().CreateObject("AddedBeforeTheReload");
    Get("/Game").onUpdate = [](Recorder&) { SceneManager::LoadScene(0); };
    // The old components' subscriptions: three live recorders.
    EXPECT_EQ(PingEvent().SubscriberCount(), 3u);

    Mark("frame3");
    Step();
    const Lines frame3 = Since("frame3");
    EXPECT_EQ(engine->reloads(), 1);
    const Lines expected = {
        // The rest of the frame runs as usual (at time scale 0.5 this frame has no physics step).
        "g1.Update", "g2.Update", "o1.Update", "g2.Routine", "g1.LateUpdate", "g2.LateUpdate",
        "o1.LateUpdate",
        // Every component disabled, then every one destroyed (inactive ones too).
        "g1.OnDisable", "g2.OnDisable", "o1.OnDisable", "g1.OnDestroy", "g2.OnDestroy", "h1.OnDestroy",
        "o1.OnDestroy",
        // The description again.
        "g1.Awake", "g1.OnEnable", "g2.Awake", "g2.OnEnable", "h1.Awake", "o1.Awake", "o1.OnEnable"};
    EXPECT_EQ(frame3, expected);

    // State outside the scene survives; the old scene's subscriptions are gone with it.
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_EQ(PingEvent().SubscriberCount(), 3u);
    Mark("ping");
    PingEvent().Raise(7);
    EXPECT_EQ(Since("ping"), (Lines{"g1.Ping7", "g2.Ping7", "o1.Ping7"}));
    EXPECT_EQ(scene().Find("/AddedBeforeTheReload"), nullptr);
    EXPECT_NE(scene().Find("/Game"), nullptr);

    Mark("frame4");
    Step();
    EXPECT_EQ(Only(Since("frame4"), "g1."),
              (Lines{"g1.Start", "g1.FixedUpdate", "g1.Update", "g1.LateUpdate"}));
    // The new scene's routines start afresh; the old one's ticker is gone.
    EXPECT_EQ(JournalOf("Routine").size(), 2u);
    Step();
    EXPECT_EQ(JournalOf("Routine").size(), 3u);
}

TEST_F(ReloadTest, ReloadFromAPhysicsStepOrARoutineAlsoWaitsForTheFrameEnd) {
    Load(kScene);
    Step();
    Get("/Other").onFixedUpdate = [](Recorder&) { SceneManager::LoadScene(0); };
    Mark("frame2");
    Step();
    EXPECT_EQ(engine->reloads(), 1);
    const Lines frame2 = Since("frame2");
    EXPECT_LT(std::find(frame2.begin(), frame2.end(), "o1.LateUpdate"),
              std::find(frame2.begin(), frame2.end(), "o1.OnDisable"));

    // Asked for outside a frame (a control clicked between frames), it waits for the next frame to begin,
    // so that the caller is never destroyed under itself; twice in one frame, once.
    SceneManager::LoadScene(0);
    EXPECT_EQ(engine->reloads(), 1);
    Step();
    EXPECT_EQ(engine->reloads(), 2);
    Get("/Game").onUpdate = [](Recorder&) {
        SceneManager::LoadScene(0);
        SceneManager::LoadScene(0);
    };
    Step();
    EXPECT_EQ(engine->reloads(), 3);
    EXPECT_THROW(SceneManager::LoadScene(1), AssertionFailure);
}

TEST_F(ReloadTest, OnDisableThatTouchesOtherObjectsDuringTheReload) {
    Load(kScene);
    Step();
    // A component reacting to its own disabling by activating or deactivating others.
    Get("/Game").onDisable = [this](Recorder&) {
        scene().Find("/Hidden")->SetActive(true);
        scene().Find("/Other")->SetActive(false);
    };
    Get("/Game").onUpdate = [](Recorder&) { SceneManager::LoadScene(0); };
    Mark("frame2");
    Step();
    const Lines frame2 = Since("frame2");
    EXPECT_EQ(Only(frame2, "h1."), (Lines{"h1.OnDestroy", "h1.Awake"}));
    EXPECT_EQ(Only(frame2, "o1."), (Lines{"o1.FixedUpdate", "o1.Update", "o1.LateUpdate", "o1.OnDisable",
                                          "o1.OnDestroy", "o1.Awake", "o1.OnEnable"}));
}

TEST_F(ReloadTest, ADescriptionThatCannotBeReadKeepsTheCurrentSceneRunning) {
    auto text = std::make_shared<std::string>(kScene);
    engine = std::make_unique<Engine>([text] { return LoadSceneText(*text, "live.json"); });
    engine->Start();
    Step();
    Scene* running = &scene();
    std::vector<std::string> errors;
    const auto subscription = EngineLog::SubscribeThreaded(
        [&errors](const std::string& condition, const std::string&, LogType type) {
            if (type == LogType::Error) {
                errors.push_back(condition);
            }
        });
    const std::string damaged[] = {
        kScene.substr(0, kScene.size() / 2),                                             // cut short
        R"({"objects": [{"name": "A", "components": [{"type": "SceneTest.Needy"}]}]})",  // fails its check
    };
    for (const std::string& bad : damaged) {
        *text = bad;
        errors.clear();
        Get("/Game").onUpdate = [](Recorder&) { SceneManager::LoadScene(0); };
        Mark("damaged");
        Step();
        Get("/Game").onUpdate = nullptr;
        Step();
        EXPECT_EQ(&scene(), running);
        EXPECT_EQ(engine->reloads(), 0);
        const Lines after = Since("damaged");
        EXPECT_EQ(std::count(after.begin(), after.end(), "g1.Update"), 2);
        EXPECT_EQ(std::count(after.begin(), after.end(), "g1.OnDisable"), 0);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("live.json"), std::string::npos) << errors[0];
    }
    EngineLog::UnsubscribeThreaded(subscription);
    // Mended, the next reload goes ahead.
    *text = kScene;
    SceneManager::LoadScene(0);
    Step();
    EXPECT_EQ(engine->reloads(), 1);
}

}  // namespace
}  // namespace volley::scenetest
