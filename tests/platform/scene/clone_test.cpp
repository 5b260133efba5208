// Templates and clones: copies by value, references remapped into the clone's own tree, creation as part
// of the clone, templates that never run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene_test_support.h"

namespace volley::scenetest {
namespace {

// A path such as "Face" is looked up from the holder's own object, one with a leading slash from
// the scene's root, and "template:" names a template. Cube carries three recorders (cube, face,
// label), Sleeper and World one each; the journal counts in the tests below rest on these numbers,
// so adding a recorder here changes them.
const std::string kScene = R"({
  "templates": [
    {"name": "Cube", "position": [1, 0, 2], "components": [
       {"type": "SceneTest.Holder", "_value": 5, "_self": "", "_child": "Face", "_childRecorder": "Face",
        "_recorders": ["Face", "Face/Label"], "_objects": ["", "Face", "Face/Label", "/World"],
        "_absolute": "/World", "_absoluteRecorder": "/World", "_template": "template:Sleeper",
        "_speeds": [1.5, 2.5], "_offset": [1, 2, 3]},
       )" + RecorderJson("cube") +
                           R"(],
     "children": [
       {"name": "Face", "position": [0, 1, 0], "components": [)" +
                           RecorderJson("face") + R"(], "children": [
         {"name": "Label", "components": [)" +
                           RecorderJson("label") + R"(]}]}]},
    {"name": "Sleeper", "active": false, "components": [)" +
                           RecorderJson("sleeper") + R"(]}
  ],
  "objects": [
    {"name": "World", "components": [)" +
                           RecorderJson("world") + R"(]},
    {"name": "Closet", "active": false}
  ]})";

class CloneTest : public SceneTest {
  protected:
    // Throws when the name is unknown, because gtest's ASSERT macros cannot be used in a function
    // that returns a value. The tests can therefore use the reference without a null check.
    GameObject& Template(const std::string& name) {
        GameObject* found = scene().FindTemplate(name);
        if (found == nullptr) {
            throw std::runtime_error("no template " + name);
        }
        return *found;
    }
};

// The holder of `root` refers to `root`'s own parts, and to the same scene objects as the template.
void ExpectOwnReferences(GameObject& root, Scene& scene) {
    // A failed ASSERT leaves only this helper, not the test that called it, but it does keep the
    // lines below from following a null pointer.
    auto* holder = root.GetComponent<Holder>();
    ASSERT_NE(holder, nullptr);
    GameObject* face = root.Find("Face");
    GameObject* label = root.Find("Face/Label");
    ASSERT_NE(face, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(holder->_self, &root);
    EXPECT_EQ(holder->_child, face);
    EXPECT_EQ(holder->_childRecorder, face->GetComponent<Recorder>());
    EXPECT_EQ(holder->_recorders,
              (std::vector<Recorder*>{face->GetComponent<Recorder>(), label->GetComponent<Recorder>()}));
    // One list mixes both kinds of reference: the first three entries must point into `root`'s
    // tree, while the last stays on the shared World object.
    EXPECT_EQ(holder->_objects, (std::vector<GameObject*>{&root, face, label, scene.Find("/World")}));
    EXPECT_EQ(holder->_absolute, scene.Find("/World"));
    EXPECT_EQ(holder->_absoluteRecorder, scene.Find("/World")->GetComponent<Recorder>());
    // A reference to a template keeps pointing at the template itself; cloning the holder does not
    // clone what it refers to outside its tree.
    EXPECT_EQ(holder->_template, scene.FindTemplate("Sleeper"));
}

TEST_F(CloneTest, ClonesReferToTheirOwnPartsAndAreIndependent) {
    Load(kScene);
    // Lets World start before any clone exists, so its one Start falls outside the frame examined
    // at the end.
    Step();
    GameObject& cube = Template("Cube");
    GameObject& world = Object("/World");
    ExpectOwnReferences(cube, scene());  // the template itself, as loaded

    Mark("clone");
    GameObject* first = scene().Clone(cube, &world);
    // Created and enabled within the clone call, in tree order.
    EXPECT_EQ(JournalOf("Awake"), (Lines{"world.Awake", "cube.Awake", "face.Awake", "label.Awake"}));
    // Each object is enabled right after its own Awake, before its children wake, not in a second
    // pass over the tree.
    EXPECT_EQ(IndexOf("cube.Awake") + 1, IndexOf("cube.OnEnable"));
    // Siblings may share a name: both clones are called Cube under World, so they are told apart
    // by pointer and not by path.
    GameObject* second = scene().Clone(cube, &world);
    ASSERT_NE(first, second);
    EXPECT_EQ(first->parent(), &world);
    EXPECT_EQ(first->Path(), "/World/Cube");
    EXPECT_FALSE(first->IsTemplate());
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_EQ(first->localPosition(), Vector3(1, 0, 2));
    EXPECT_EQ(first->Find("Face")->localPosition(), Vector3(0, 1, 0));

    ExpectOwnReferences(*first, scene());
    ExpectOwnReferences(*second, scene());
    for (GameObject* clone : {first, second}) {
        auto* holder = clone->GetComponent<Holder>();
        EXPECT_EQ(holder->awakeCount, 1);
        // References have to be remapped before Awake runs, since a component may already use its
        // child there.
        EXPECT_TRUE(holder->awakeSawOwnChild);
        EXPECT_EQ(holder->_value, 5);
        EXPECT_EQ(holder->_speeds, (std::vector<float>{1.5f, 2.5f}));
        EXPECT_EQ(holder->_offset, Vector3(1, 2, 3));
    }

    // Changing one clone changes neither the template nor the other clone.
    auto* firstHolder = first->GetComponent<Holder>();
    // Touches a plain value, a list, a child's position and a child's name, so that sharing any of
    // them between copies would show in the loop below.
    firstHolder->_value = 9;
    firstHolder->_speeds.push_back(7.0f);
    first->Find("Face")->SetLocalPosition(Vector3(4, 4, 4));
    first->Find("Face/Label")->SetName("Renamed");
    int templateCalls = 0;
    // Subscribers belong to the object they were added to. The third clone is made after this
    // subscription, and raising its event must still not call the template's listener.
    cube.GetComponent<Holder>()->ChangedEvent.Subscribe([&](int) { ++templateCalls; });
    GameObject* third = scene().Clone(cube, &world);
    third->GetComponent<Holder>()->ChangedEvent.Raise(1);
    EXPECT_EQ(templateCalls, 0);
    for (GameObject* other : {&cube, second, third}) {
        EXPECT_EQ(other->GetComponent<Holder>()->_value, 5);
        EXPECT_EQ(other->GetComponent<Holder>()->_speeds.size(), 2u);
        EXPECT_EQ(other->Find("Face")->localPosition(), Vector3(0, 1, 0));
        EXPECT_NE(other->Find("Face/Label"), nullptr);
    }
    EXPECT_EQ(cube.GetComponent<Holder>()->awakeCount, 0);

    // Cloning a live clone copies its current values; its references follow the copy.
    GameObject* copyOfFirst = scene().Clone(*first, &world);
    EXPECT_EQ(copyOfFirst->GetComponent<Holder>()->_value, 9);
    EXPECT_EQ(copyOfFirst->GetComponent<Holder>()->_child, copyOfFirst->Find("Face"));
    EXPECT_EQ(copyOfFirst->GetComponent<Holder>()->_childRecorder,
              copyOfFirst->Find("Face")->GetComponent<Recorder>());
    EXPECT_EQ(copyOfFirst->GetComponent<Holder>()->_template, &Template("Sleeper"));

    // The clones start in the next frame; the template never does.
    Mark("frame");
    Step();
    // Four clones of Cube exist by now: first, second, third and copyOfFirst.
    EXPECT_EQ(Only(Since("frame"), "cube.Start").size(), 4u);
    Step();
    // World's single Start plus three recorders in each of four clones makes 13. The additional
    // frame shows that nothing starts twice.
    EXPECT_EQ(JournalOf("Start").size(), 1u + 3u * 4u);
}

TEST_F(CloneTest, InactiveClonesAreCreatedButNotEnabled) {
    Load(kScene);
    Step();
    GameObject& world = Object("/World");
    struct Case {
        const char* name;
        GameObject* source;
        GameObject* parent;
        // Left empty, the clone takes over the source's own active flag; a value overrides it.
        std::optional<bool> active;
        bool expectActiveSelf;
        bool expectEnabled;
    };
    const Case cases[] = {
        {"asked inactive", &Template("Cube"), &world, false, false, false},
        {"inactive template", &Template("Sleeper"), &world, std::nullopt, false, false},
        {"active under an inactive parent", &Template("Cube"), &Object("/Closet"), true, true, false},
        {"inactive template asked active", &Template("Sleeper"), &world, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts below are for one case only, so the entries of the previous case have to go
        // first.
        Journal().clear();
        GameObject* clone = scene().Clone(*c.source, c.parent, c.active);
        EXPECT_EQ(clone->activeSelf(), c.expectActiveSelf);
        Recorder* recorder = clone->GetComponent<Recorder>();
        EXPECT_EQ(recorder->isActiveAndEnabled(), c.expectEnabled);
        // Awake runs for every recorder of the clone even when it is inactive or under an inactive
        // parent: three for Cube, one for Sleeper. OnEnable and Start wait until the clone is
        // really active.
        EXPECT_EQ(JournalOf("Awake").size(), c.source == &Template("Cube") ? 3u : 1u);
        EXPECT_EQ(JournalOf("OnEnable").size(), c.expectEnabled ? JournalOf("Awake").size() : 0u);
        Step();
        EXPECT_EQ(JournalOf("Start").size(), c.expectEnabled ? JournalOf("Awake").size() : 0u);
        if (!c.expectEnabled) {
            // Activated later, the clone is enabled at once and starts in the next frame.
            c.parent->SetActive(true);
            clone->SetActive(true);
            EXPECT_TRUE(recorder->isActiveAndEnabled());
            Step();
            EXPECT_EQ(JournalOf("Start").size(), JournalOf("Awake").size());
            // Activation must not wake the clone again; its Awake already ran inside the Clone
            // call.
            EXPECT_EQ(JournalOf("Awake").size(), c.source == &Template("Cube") ? 3u : 1u);
            // The clone remains under its parent, so it is switched off before the next case runs.
            clone->SetActive(false);
        }
    }
    // Templates never ran.
    EXPECT_EQ(Template("Cube").GetComponent<Holder>()->awakeCount, 0);
    EXPECT_FALSE(Template("Cube").activeInHierarchy());
}

TEST_F(CloneTest, ClonesMadeWhileTheSceneLoadsAreCreatedOnce) {
    // A pool that fills itself in Awake, as the game's pools do.
    const std::string json = R"({
      "templates": [{"name": "Ball", "components": [)" +
                             RecorderJson("ball") + R"(]}],
      "objects": [{"name": "Pool", "components": [)" +
                             RecorderJson("pool") + R"(]}]})";
    struct Filler {
        static void Fill(Recorder& self) {
            Scene& scene = *self.scene();
            for (int i = 0; i < 3; ++i) {
                // The middle of the three clones is made inactive, to show that it wakes without
                // being enabled.
                scene.Clone(*scene.FindTemplate("Ball"), self.gameObject(), i != 1);
            }
        }
    };
    // Builds the engine by hand because the hook has to be set after the scene is loaded but
    // before its Awake calls run. The JSON is captured by value, so the loader owns its copy.
    engine = std::make_unique<Engine>([json] {
        auto scene = LoadSceneText(json, "pool.json");
        scene->Find("/Pool")->GetComponent<Recorder>()->onAwake = &Filler::Fill;
        return scene;
    });
    engine->Start();
    // The balls' entries sit inside the pool's own Awake, so pool.OnEnable comes last. Three
    // ball.Awake entries, not six, show that the loading scene does not wake them again when it
    // goes through its objects; the second has no OnEnable.
    EXPECT_EQ(Journal(), (Lines{"pool.Awake", "ball.Awake", "ball.OnEnable", "ball.Awake", "ball.Awake",
                                "ball.OnEnable", "pool.OnEnable"}));
    Step();
    // Only the two enabled balls start, and they come before the pool, in the order in which they
    // were enabled.
    EXPECT_EQ(JournalOf("Start"), (Lines{"ball.Start", "ball.Start", "pool.Start"}));
    EXPECT_EQ(Object("/Pool").children().size(), 3u);
}

TEST_F(CloneTest, ClonesAreTurnedAndScaledAsTheirSource) {
    Load(kScene);
    GameObject& cube = Template("Cube");
    // Changes the template after loading, so the clone has to copy its current values and not
    // those written in the scene text.
    cube.SetLocalEulerAngles(Vector3(0.0f, 90.0f, 0.0f));
    cube.Find("Face")->SetLocalScale(Vector3(2.0f));
    GameObject* copy = scene().Clone(cube, nullptr);
    for (const char* path : {"", "Face"}) {
        SCOPED_TRACE(path);
        const GameObject* source = cube.Find(path);
        const GameObject* clone = copy->Find(path);
        // Three different coordinates make a wrong turn, scale or swapped axis visible. For Face
        // the scale of 2 and its offset give (2, 5, 6) in the cube's space, before the cube's own
        // turn and position apply.
        const Vector3 probe(1.0f, 2.0f, 3.0f);
        EXPECT_EQ(clone->TransformPoint(probe), source->TransformPoint(probe));
        EXPECT_EQ(clone->WorldYawDegrees(), source->WorldYawDegrees());
    }
    // Comparing with the source alone would also pass if both had lost their turn. The copy has no
    // parent, so its world yaw is its own 90 degrees.
    EXPECT_FLOAT_EQ(copy->WorldYawDegrees(), 90.0f);
}

TEST_F(CloneTest, CloningIntoATemplateIsAProgrammingError) {
    Load(kScene);
    // A template may be the source of a clone but not its parent: a clone there would sit in a
    // tree that never runs.
    EXPECT_THROW(scene().Clone(Template("Sleeper"), &Template("Cube")), AssertionFailure);
}

}  // namespace
}  // namespace volley::scenetest
