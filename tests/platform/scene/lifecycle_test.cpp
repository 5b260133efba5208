// Component lifecycle: start-up order, activation, the order of callbacks within a frame, components and
// objects that appear during a frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene_test_support.h"

namespace volley::scenetest {
namespace {

// A: a1 a2; A/B: b1; A/B/C: c1; A/Off (inactive): off1; A/Off/Under: under1; D: d1.
const std::string kTree = R"({"objects": [
  {"name": "A", "components": [)" +
                          RecorderJson("a1") + ", " + RecorderJson("a2") + R"(], "children": [
    {"name": "B", "components": [)" +
                          RecorderJson("b1") + R"(], "children": [
      {"name": "C", "components": [)" +
                          RecorderJson("c1") + R"(]}]},
    {"name": "Off", "active": false, "components": [)" +
                          RecorderJson("off1") + R"(], "children": [
      {"name": "Under", "components": [)" +
                          RecorderJson("under1") + R"(]}]}]},
  {"name": "D", "components": [)" +
                          RecorderJson("d1") + R"(]}]})";

class LifecycleTest : public SceneTest {};

TEST_F(LifecycleTest, EveryComponentIsCreatedAndEnabledBeforeAnyStartsInDescriptionOrder) {
    Load(kTree);
    // Parents come before children, and each OnEnable directly follows its own Awake. off1 and
    // under1 lie under an inactive object, so they get Awake but no OnEnable.
    EXPECT_EQ(Journal(),
              (Lines{"a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable", "b1.Awake", "b1.OnEnable",
                     "c1.Awake", "c1.OnEnable", "off1.Awake", "under1.Awake", "d1.Awake", "d1.OnEnable"}));
    EXPECT_TRUE(Get("/A/B/C").isActiveAndEnabled());
    EXPECT_FALSE(Get("/A/Off").isActiveAndEnabled());
    EXPECT_FALSE(Object("/A/Off/Under").activeInHierarchy());
    EXPECT_TRUE(Object("/A/Off/Under").activeSelf());

    Mark("frame1");
    Step();
    // Five enabled recorders (a1, a2, b1, c1, d1) log Start, FixedUpdate, Update and LateUpdate
    // once each, 20 lines in all. Any line from off1 or under1 would break the count.
    EXPECT_EQ(Only(Since("frame1"), "").size(), 5u * 4u);
    EXPECT_EQ(JournalOf("Start"), (Lines{"a1.Start", "a2.Start", "b1.Start", "c1.Start", "d1.Start"}));
    EXPECT_EQ(JournalOf("FixedUpdate"), (Lines{"a1.FixedUpdate", "a2.FixedUpdate", "b1.FixedUpdate",
                                               "c1.FixedUpdate", "d1.FixedUpdate"}));
    EXPECT_EQ(JournalOf("Update"), (Lines{"a1.Update", "a2.Update", "b1.Update", "c1.Update", "d1.Update"}));
    // d1 starts last and a1 steps first, so this one comparison shows that no FixedUpdate runs
    // until every Start is done.
    EXPECT_LT(IndexOf("d1.Start"), IndexOf("a1.FixedUpdate"));
}

TEST_F(LifecycleTest, DeactivatingCascadesInsideTheCallAndReactivatingRestoresOnlyActiveObjects) {
    Load(kTree);
    Step();
    GameObject& a = Object("/A");
    GameObject& b = Object("/A/B");

    Mark("B off");
    // Only B's own flag changes. C keeps activeSelf true and is off just through its parent, so it
    // can come back later without being set itself.
    b.SetActive(false);
    EXPECT_EQ(Since("B off"), (Lines{"b1.OnDisable", "c1.OnDisable"}));
    EXPECT_FALSE(Object("/A/B/C").activeInHierarchy());
    EXPECT_TRUE(Object("/A/B/C").activeSelf());
    EXPECT_FALSE(Get("/A/B/C").isActiveAndEnabled());

    Mark("frame");
    Step();
    EXPECT_TRUE(Only(Since("frame"), "b1.").empty());
    EXPECT_TRUE(Only(Since("frame"), "c1.").empty());

    Mark("A off");
    a.SetActive(false);
    EXPECT_EQ(Since("A off"), (Lines{"a1.OnDisable", "a2.OnDisable"}));

    Mark("A on");
    // Activation passes down only through objects whose own flag is true. It stops at B and Off,
    // so A coming back does not undo B's earlier deactivation.
    a.SetActive(true);
    EXPECT_EQ(Since("A on"), (Lines{"a1.OnEnable", "a2.OnEnable"}));
    EXPECT_FALSE(b.activeInHierarchy());
    EXPECT_FALSE(Object("/A/Off/Under").activeInHierarchy());

    Mark("B on");
    b.SetActive(true);
    EXPECT_EQ(Since("B on"), (Lines{"b1.OnEnable", "c1.OnEnable"}));

    // Setting the flag it already has changes nothing.
    Mark("again");
    b.SetActive(true);
    Object("/A/Off").SetActive(false);
    EXPECT_TRUE(Since("again").empty());

    // Started components do not start again.
    Step();
    // The journal still holds the first frame, so this counts every start since loading: five
    // then, and none for the components enabled a second time.
    EXPECT_EQ(JournalOf("Start").size(), 5u);
}

TEST_F(LifecycleTest, OneFrameRunsStartsStepsUpdatesRoutinesAndLateUpdatesInOrder) {
    const std::string json = R"({"objects": [{"name": "X", "components": [)" +
                             RecorderJson("x", R"("_tick": true)") + ", " + RecorderJson("y") + "]}]}";
    Load(json, [](Scene& scene) { scene.AddService(std::make_unique<PhaseRecorder>()); });
    Journal().clear();

    Mark("frame1");
    // A physics step is 0.02 s. What is left over carries into the next frame, which then has 0.01
    // + 0.05 s to spend.
    Step(0.05);  // 0.05 s: two physics steps, 0.01 s left over
    // Each phase runs through all components before the next phase begins. AfterFixedStep follows
    // every single step, not the group of steps, while AfterUpdate comes once, after the last
    // Update.
    EXPECT_EQ(Since("frame1"),
              (Lines{"service.BeginFrame", "x.Start", "y.Start", "x.FixedUpdate", "y.FixedUpdate",
                     "service.AfterFixedStep", "x.FixedUpdate", "y.FixedUpdate", "service.AfterFixedStep",
                     "x.Update", "y.Update", "service.AfterUpdate", "x.LateUpdate", "y.LateUpdate",
                     "service.EndFrame"}));
    Mark("frame2");
    Step(0.05);  // 0.06 s: three steps
    // The routine's line falls between AfterUpdate and the first LateUpdate, so late updates
    // already see what a routine changed in this frame.
    EXPECT_EQ(Since("frame2"),
              (Lines{"service.BeginFrame", "x.FixedUpdate", "y.FixedUpdate", "service.AfterFixedStep",
                     "x.FixedUpdate", "y.FixedUpdate", "service.AfterFixedStep", "x.FixedUpdate",
                     "y.FixedUpdate", "service.AfterFixedStep", "x.Update", "y.Update", "service.AfterUpdate",
                     "x.Routine", "x.LateUpdate", "y.LateUpdate", "service.EndFrame"}));
}

TEST_F(LifecycleTest, ObjectActivatedDuringAFrameStartsBeforeItsFirstStep) {
    Load(kTree);
    Step();
    // D updates after everything under A, so components enabled here arrive just where a loop over
    // a growing list would most easily pick them up in the same frame.
    Get("/D").onUpdate = [this](Recorder& self) {
        Object("/A/Off").SetActive(true);
        self.onUpdate = nullptr;
    };
    Mark("frame2");
    Step();
    const Lines frame2 = Since("frame2");
    // Enabled at once, inside the Update that activated it, but not called again in that frame.
    EXPECT_EQ(Only(frame2, "off1."), (Lines{"off1.OnEnable"}));
    EXPECT_EQ(Only(frame2, "under1."), (Lines{"under1.OnEnable"}));
    // The recorder logs Update before it runs the hook, so OnEnable must be the very next line: it
    // happens inside SetActive and is not queued.
    EXPECT_EQ(IndexOf("off1.OnEnable"), LastIndexOf("d1.Update") + 1);

    Mark("frame3");
    Step();
    EXPECT_EQ(Only(Since("frame3"), "off1."),
              (Lines{"off1.Start", "off1.FixedUpdate", "off1.Update", "off1.LateUpdate"}));
    const Lines frame3 = Since("frame3");
    // Both waiting components start, parent before child, ahead of any physics step in the frame,
    // including those of components that were already running.
    EXPECT_EQ(frame3.front(), "off1.Start");
    EXPECT_EQ(frame3[1], "under1.Start");
}

TEST_F(LifecycleTest, ComponentEnabledDuringUpdateRunsFromTheNextFrame) {
    const std::string json = R"({"objects": [{"name": "X", "components": [)" +
                             RecorderJson("late", R"("enabled": false)") + ", " + RecorderJson("x") + "]}]}";
    Load(json);
    EXPECT_EQ(Journal(), (Lines{"late.Awake", "x.Awake", "x.OnEnable"}));
    Step();
    const std::vector<Recorder*> recorders = Object("/X").GetComponents<Recorder>();
    Recorder& late = *recorders[0];
    EXPECT_FALSE(late.enabled());
    EXPECT_TRUE(JournalOf("Update") == Lines{"x.Update"});
    // x comes after late in scene order, and enables it from its Update.
    recorders[1]->onUpdate = [&late](Recorder& self) {
        late.SetEnabled(true);
        self.onUpdate = nullptr;
    };

    Mark("frame2");
    Step();
    EXPECT_EQ(Only(Since("frame2"), "late."), (Lines{"late.OnEnable"}));
    EXPECT_EQ(IndexOf("late.OnEnable"), LastIndexOf("x.Update") + 1);

    Mark("frame3");
    Step();
    // The order here follows enabling, not the description: late is listed first on the object,
    // but x was already running, so late comes after x in each phase.
    EXPECT_EQ(Since("frame3"), (Lines{"late.Start", "x.FixedUpdate", "late.FixedUpdate", "x.Update",
                                      "late.Update", "x.LateUpdate", "late.LateUpdate"}));

    // Disabling only the component (not the object) stops its callbacks at once.
    late.SetEnabled(false);
    // The OnDisable line was logged before this mark, so the empty result speaks only of the
    // frame's own callbacks.
    Mark("frame4");
    Step();
    EXPECT_TRUE(Only(Since("frame4"), "late.").empty());
}

TEST_F(LifecycleTest, OnDisableThatDeactivatesOtherObjects) {
    Load(kTree);
    Step();
    // d1 takes B down with it; a1 takes D down while A goes.
    Get("/D").onDisable = [this](Recorder&) { Object("/A/B").SetActive(false); };
    Get("/A").onDisable = [this](Recorder&) { Object("/D").SetActive(false); };

    Mark("A off");
    Object("/A").SetActive(false);
    // Each hook's SetActive finishes before its caller goes on: a1 is disabled, its hook takes D
    // down, d1's hook takes B down with b1 and c1, and only then is a2 reached. When A's own
    // cascade comes to B, nothing there is still enabled, so no second OnDisable follows.
    EXPECT_EQ(Since("A off"),
              (Lines{"a1.OnDisable", "d1.OnDisable", "b1.OnDisable", "c1.OnDisable", "a2.OnDisable"}));
    for (const char* path : {"/A", "/A/B", "/A/B/C", "/D"}) {
        EXPECT_FALSE(Object(path).activeInHierarchy()) << path;
        EXPECT_FALSE(Get(path).isActiveAndEnabled()) << path;
    }

    Mark("A on");
    Object("/A").SetActive(true);
    // The hooks cleared the own flags of B and D, so bringing A back restores neither of them.
    EXPECT_EQ(Since("A on"), (Lines{"a1.OnEnable", "a2.OnEnable"}));
    EXPECT_FALSE(Object("/A/B").activeSelf());
    EXPECT_FALSE(Object("/D").activeSelf());
    Step();
}

TEST_F(LifecycleTest, ComponentsAndObjectsAddedAtRuntime) {
    Load(kTree);
    Step();
    Recorder* added = nullptr;
    Recorder* addedToInactive = nullptr;
    Get("/D").onUpdate = [&](Recorder& self) {
        GameObject* made = scene().CreateObject("Made", self.gameObject());
        added = made->AddComponent<Recorder>();
        added->_name = "made";
        GameObject* dormant = scene().CreateObject("Dormant");
        // This must come before AddComponent: on an object still active, the new component would
        // get OnEnable at once as well.
        dormant->SetActive(false);
        addedToInactive = dormant->AddComponent<Recorder>();
        addedToInactive->_name = "dormant";
        self.onUpdate = nullptr;
    };
    Mark("frame2");
    Step();
    // Created and enabled inside AddComponent (before its name was set), on an inactive object only created.
    EXPECT_EQ(Only(Since("frame2"), "recorder."),
              (Lines{"recorder.Awake", "recorder.OnEnable", "recorder.Awake"}));
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->isActiveAndEnabled());
    EXPECT_EQ(added->gameObject()->Path(), "/D/Made");
    EXPECT_EQ(scene().Find("/D/Made"), added->gameObject());
    EXPECT_EQ(scene().Find("/Dormant"), addedToInactive->gameObject());

    Mark("frame3");
    Step();
    EXPECT_EQ(Only(Since("frame3"), "made."),
              (Lines{"made.Start", "made.FixedUpdate", "made.Update", "made.LateUpdate"}));
    EXPECT_TRUE(Only(Since("frame3"), "dormant.").empty());

    Mark("wake");
    // Awake already ran when the component was added, so waking the object brings OnEnable alone.
    // Start waits for the next frame.
    addedToInactive->gameObject()->SetActive(true);
    EXPECT_EQ(Since("wake"), (Lines{"dormant.OnEnable"}));
    Mark("frame4");
    Step();
    EXPECT_EQ(Only(Since("frame4"), "dormant.").front(), "dormant.Start");
}

TEST_F(LifecycleTest, ReparentingMovesObjectsBetweenRootsAndChildren) {
    Load(kTree);
    Step();
    GameObject& d = Object("/D");
    GameObject& b = Object("/A/B");

    d.SetParent(&b);
    EXPECT_EQ(d.Path(), "/A/B/D");
    EXPECT_EQ(scene().Find("/A/B/D"), &d);
    EXPECT_EQ(scene().Find("/D"), nullptr);
    // An object with a parent must leave the root list, or a walk from the roots would meet it
    // twice, once there and once under B.
    EXPECT_EQ(std::count(scene().roots().begin(), scene().roots().end(), &d), 0);

    // Under an inactive parent the moved object is disabled; back at the root it is enabled again.
    Mark("under Off");
    // D's own flag stays true through these moves and only its ancestors differ, which is why d1
    // is enabled again at the root without a SetActive call.
    d.SetParent(&Object("/A/Off"));
    EXPECT_EQ(Since("under Off"), (Lines{"d1.OnDisable"}));
    b.SetParent(nullptr);
    EXPECT_EQ(scene().Find("/B"), &b);
    EXPECT_EQ(scene().Find("/B/C")->GetComponent<Recorder>()->_name, "c1");
    EXPECT_EQ(std::count(scene().roots().begin(), scene().roots().end(), &b), 1);
    Mark("to root");
    d.SetParent(nullptr);
    EXPECT_EQ(Since("to root"), (Lines{"d1.OnEnable"}));
    EXPECT_EQ(scene().Find("/D"), &d);
    Step();
}

TEST_F(LifecycleTest, PauseAndQuitReachLiveComponentsThenTheSceneIsTornDown) {
    Load(kTree);
    Step();
    Mark("pause");
    engine->SetPaused(true);
    engine->SetPaused(false);
    EXPECT_EQ(Only(Since("pause"), "a1."), (Lines{"a1.Pause", "a1.Resume"}));
    EXPECT_TRUE(Only(Since("pause"), "off1.").empty());

    Mark("quit");
    engine->Quit();
    const Lines quit = Since("quit");
    // a1 hears Quit while still enabled, then is disabled and destroyed. off1 was never enabled,
    // so it gets neither Quit nor OnDisable, but it had its Awake and still gets OnDestroy.
    EXPECT_EQ(Only(quit, "a1."), (Lines{"a1.Quit", "a1.OnDisable", "a1.OnDestroy"}));
    EXPECT_EQ(Only(quit, "off1."), (Lines{"off1.OnDestroy"}));
    // d1 is the last live component in order and a1 the first, so this shows that disabling is
    // over before destruction begins.
    EXPECT_LT(IndexOf("d1.OnDisable"), IndexOf("a1.OnDestroy"));
    // Recorders subscribe to this event, so a count above zero would mean that a destroyed
    // component could still be called.
    EXPECT_EQ(PingEvent().SubscriberCount(), 0u);
    EXPECT_FALSE(engine->HasScene());
}

}  // namespace
}  // namespace volley::scenetest
