// Event assets: immediate and delayed responses, the two ways of leaving, and listeners that leave
// while the event is being raised.
#include <gtest/gtest.h>

#include <memory>

#include "fx_fixture.h"
#include "game/fx/game_event.h"
#include "game/fx/game_event_listener.h"
#include "platform/scene/component_registry.h"

namespace volley::fxtest {
namespace {

// The target of the listeners' actions.
class Counter : public Component {
  public:
    void Count() { ++count; }
    void Hide() { gameObject()->SetActive(false); }
    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Method("Count", &Counter::Count).Method("Hide", &Counter::Hide);
    }
    int count = 0;
};

class GameEventTest : public FxSceneTest {
  protected:
    void SetUp() override {
        FxSceneTest::SetUp();
        ComponentRegistry::Instance().Register<Counter>("FxTest.Counter");
    }

    // One listener object per entry: {name, delay, onDisableRemove, actions}.
    void LoadListeners(const std::string& listeners) {
        Load(R"({"assets": {"gameEvents": ["Win", "Silent"]}, "objects": [
            {"name": "Target", "components": [{"type": "FxTest.Counter"}]},
            {"name": "Raiser", "components": [{"type": "GameEventRaiser", "_gameEvent": "Win"}]}, )" +
             listeners + "]}");
        Step();
    }
    static std::string Listener(const std::string& name, float delay, bool onDisableRemove,
                                const std::string& method = "Count", const std::string& target = "/Target") {
        return R"({"name": ")" + name +
               R"(", "components": [{"type": "GameEventListener", "_gameEvent": "Win",
            "_delay": )" +
               std::to_string(delay) + R"(, "_onDisableRemove": )" + (onDisableRemove ? "true" : "false") +
               R"(, "_actionList": [
            {"target": ")" +
               target + R"(", "component": "FxTest.Counter", "method": ")" + method + R"("}]}]})";
    }
    GameEvent& win() { return *GameEventLibrary::Instance().Find("Win"); }
    int count() { return Get<Counter>("/Target").count; }
};

TEST_F(GameEventTest, ImmediateListenerRunsInsideInvoke) {
    LoadListeners(Listener("Now", 0.0f, true));
    Get<GameEventRaiser>("/Raiser").Invoke();
    EXPECT_EQ(count(), 1);
    GameEventLibrary::Instance().Find("Silent")->Invoke();  // no listeners
    EXPECT_EQ(count(), 1);
}

TEST_F(GameEventTest, ARaiseReachesTheListenersOfItsOwnEngineOnlyThoughBothShareTheAsset) {
    LoadListeners(Listener("Now", 0.0f, true));
    const std::unique_ptr<Engine> first = std::move(engine);
    LoadListeners(Listener("Now", 0.0f, true));  // the same description in a second engine
    Counter& firstCounter = test_support::RequireComponent<Counter>(first->scene(), "/Target");
    ASSERT_EQ(win().ListenerCount(), 2u) << "one asset, a listener from each engine";

    Get<GameEventRaiser>("/Raiser").Invoke();
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(firstCounter.count, 0);
    test_support::RequireComponent<GameEventRaiser>(first->scene(), "/Raiser").Invoke();
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(firstCounter.count, 1);
}

TEST_F(GameEventTest, RaisingDuringTheDelayNeitherRestartsNorQueues) {
    LoadListeners(Listener("Later", 2.0f, true));
    constexpr double frame = 0.25;
    win().Invoke();  // 0 s
    Step(4, frame);  // 1 s
    win().Invoke();
    EXPECT_EQ(count(), 0);
    Step(3, frame);
    EXPECT_EQ(count(), 0);
    Step(1, frame);  // 2 s
    EXPECT_EQ(count(), 1);
    Step(12, frame);
    EXPECT_EQ(count(), 1);
    win().Invoke();  // a new delay after the first has ended
    Step(8, frame);
    EXPECT_EQ(count(), 2);
}

TEST_F(GameEventTest, RemovalModes) {
    LoadListeners(Listener("LeavesOnDisable", 0.0f, true) + ", " + Listener("StaysForLife", 0.0f, false));
    Object("/LeavesOnDisable").SetActive(false);
    Object("/StaysForLife").SetActive(false);
    win().Invoke();
    EXPECT_EQ(count(), 1) << "only the listener that stays while disabled";
    Object("/LeavesOnDisable").SetActive(true);
    win().Invoke();
    EXPECT_EQ(count(), 2) << "enabling again does not join again";
    EXPECT_EQ(win().ListenerCount(), 1u);
    engine.reset();
    EXPECT_EQ(win().ListenerCount(), 0u) << "destroyed listeners leave the asset";
}

TEST_F(GameEventTest, AListenerThatLeavesWhileTheEventIsRaisedIsSkipped) {
    // The first listener's action hides the second one's object, which leaves the set during the raise;
    // the third joined before the raise and stays.
    LoadListeners(Listener("Hider", 0.0f, true, "Hide", "/Victim") + R"(,
        {"name": "Victim", "components": [{"type": "FxTest.Counter"},
            {"type": "GameEventListener", "_gameEvent": "Win", "_actionList": [
                {"target": "/Victim", "component": "FxTest.Counter", "method": "Count"}]}]}, )" +
                  Listener("After", 0.0f, true));
    win().Invoke();
    EXPECT_EQ(Get<Counter>("/Victim").count, 0) << "a listener that left is not called";
    EXPECT_EQ(count(), 1) << "the listeners after it still are";
    EXPECT_FALSE(win().HasListener(Object("/Victim").GetComponent<GameEventListener>()));
    EXPECT_EQ(win().ListenerCount(), 2u);
    win().Invoke();
    EXPECT_EQ(Get<Counter>("/Victim").count, 0);
    EXPECT_EQ(count(), 2);
}

// Destroys a listener from inside a raise, as a scene that goes away does: OnDestroy, then the memory.
class ListenerDropper : public Component {
  public:
    void Drop() {
        dropped->OnDestroy();
        dropped.reset();
    }
    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Method("Drop", &ListenerDropper::Drop);
    }
    static inline std::unique_ptr<GameEventListener> dropped;
};

TEST_F(GameEventTest, AListenerDestroyedWhileTheEventIsRaisedIsNeverCalled) {
    ComponentRegistry::Instance().Register<ListenerDropper>("FxTest.ListenerDropper");
    LoadListeners(R"({"name": "Dropper", "components": [{"type": "FxTest.ListenerDropper"},
            {"type": "GameEventListener", "_gameEvent": "Win", "_actionList": [
                {"target": "/Dropper", "component": "FxTest.ListenerDropper", "method": "Drop"}]}]}, )" +
                  Listener("Counted", 0.0f, false));
    // A second listener that counts, joined after the dropper and destroyed by it during the raise; the
    // sanitizers catch a call that reaches it after that.
    ListenerDropper::dropped =
        std::make_unique<GameEventListener>(*Object("/Counted").GetComponent<GameEventListener>());
    win().AddListener(ListenerDropper::dropped.get());
    win().Invoke();
    EXPECT_EQ(ListenerDropper::dropped, nullptr);
    EXPECT_EQ(count(), 1) << "only the listener of the scene counted";
    EXPECT_EQ(win().ListenerCount(), 2u);
}

TEST_F(GameEventTest, AssetSetIgnoresDuplicatesAndAbsentRemovals) {
    LoadListeners(Listener("Now", 0.0f, true));
    auto* listener = Object("/Now").GetComponent<GameEventListener>();
    win().AddListener(listener);
    EXPECT_EQ(win().ListenerCount(), 1u);
    GameEventLibrary::Instance().Find("Silent")->RemoveListener(listener);
    win().Invoke();
    EXPECT_EQ(count(), 1);
}

TEST_F(GameEventTest, UnknownEventNameIsALoadError) {
    EXPECT_THROW(Load(R"({"assets": {"gameEvents": ["Win"]}, "objects": [{"name": "L", "components": [
        {"type": "GameEventListener", "_gameEvent": "Lose"}]}]})"),
                 SceneLoadError);
    EXPECT_THROW(Load(R"({"assets": {"gameEvents": [3]}, "objects": []})"), SceneLoadError);
    // A listener that names no event at all is found before anything starts.
    EXPECT_THROW(Load(R"({"assets": {"gameEvents": ["Win"]}, "objects": [{"name": "L", "components": [
        {"type": "GameEventListener"}]}]})"),
                 SceneLoadError);
}

}  // namespace
}  // namespace volley::fxtest
