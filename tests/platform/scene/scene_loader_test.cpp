// The scene description loader: what it builds, and how it reports a wrong file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/register_platform_components.h"
#include "scene_test_support.h"
#include "tests/support/temp_folder.h"

namespace volley::scenetest {
namespace {

// Feeds scene descriptions to the loader and checks either the object graph that comes out or the
// wording of the error. The good scene goes through the fixture's Load, which also starts an
// engine, so callbacks have already run when the checks begin. The wrong ones are expected to end
// in a SceneLoadError whose text names the source and the place of the fault. Those tests share
// AwakeProbe's static counter, which SetUp zeroes: if it is still 0 at the end, no probe got as
// far as Awake or OnEnable.
class SceneLoaderTest : public SceneTest {};

// Holder has a field for each form of reference, so one load covers relative, absolute and
// template paths, for objects as well as for components.
TEST_F(SceneLoaderTest, BuildsObjectsTransformsFieldsAndReferences) {
    // Game refers to /Other, which stands later in the list, so references can only be resolved
    // once every object exists. Vectors appear in both accepted forms: position as a list,
    // rotation as an object with x, y and z.
    Load(R"({
      "templates": [{"name": "Cube", "children": [{"name": "Face"}]}],
      "objects": [
        {"name": "Game", "layer": 10, "position": [1, 2, 3], "rotation": {"x": 0, "y": 90, "z": 0},
         "scale": [2, 2, 2], "components": [
           {"type": "SceneTest.Holder", "_value": -4, "_self": "", "_child": "Inner/Leaf",
            "_childRecorder": "Inner", "_recorders": ["Inner", "/Other"], "_absolute": "/Other",
            "_template": "template:Cube/Face", "_speeds": [1, 2.5], "_offset": {"x": 1, "y": 0, "z": -1}},
           {"type": "SceneTest.Recorder", "_name": "off", "enabled": false}],
         "children": [{"name": "Inner", "components": [{"type": "SceneTest.Recorder", "_name": "inner"}],
                       "children": [{"name": "Leaf", "position": [0, 0, 1]}]}]},
        {"name": "Other", "components": [{"type": "SceneTest.Recorder", "_name": "other"}]}]})");
    // Object throws if the path finds nothing, so the reference is bound to a real object.
    GameObject& game = Object("/Game");
    EXPECT_EQ(game.layer(), 10);
    EXPECT_EQ(game.localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(game.localEulerAngles(), Vector3(0, 90, 0));
    EXPECT_EQ(game.localScale(), Vector3(2, 2, 2));
    // Leaf: one unit forward of Game, rotated 90 degrees about y, scaled 2: world x + 2.
    const Vector3 leaf = Object("/Game/Inner/Leaf").position();
    // Inner has no transform of its own. Leaf's local (0, 0, 1) is scaled to (0, 0, 2), the turn
    // of 90 degrees about y makes it (2, 0, 0), and Game's position (1, 2, 3) brings it to (3, 2,
    // 3). The tolerance absorbs the rounding of the rotation.
    EXPECT_NEAR(leaf.x, 3.0f, 1e-5f);
    EXPECT_NEAR(leaf.y, 2.0f, 1e-5f);
    EXPECT_NEAR(leaf.z, 3.0f, 1e-5f);

    // Game carries a Holder and a Recorder; Get returns a Recorder unless told otherwise, hence
    // the explicit type.
    const Holder& holder = Get<Holder>("/Game");
    EXPECT_EQ(holder._value, -4);
    EXPECT_EQ(holder._self, &game);
    EXPECT_EQ(holder._child, &Object("/Game/Inner/Leaf"));
    // The description names only an object; the type of the field decides which component of it is
    // taken.
    EXPECT_EQ(holder._childRecorder, &Get("/Game/Inner"));
    // A list keeps the order of the description, and each item may use its own form of path.
    EXPECT_EQ(holder._recorders, (std::vector<Recorder*>{&Get("/Game/Inner"), &Get("/Other")}));
    EXPECT_EQ(holder._absolute, &Object("/Other"));
    // Find understands the same template paths as the description. The field points at the
    // template's own part, not at a copy, which the IsTemplate check confirms.
    EXPECT_EQ(holder._template, scene().Find("template:Cube/Face"));
    EXPECT_TRUE(holder._template->IsTemplate());
    EXPECT_EQ(holder._speeds, (std::vector<float>{1.0f, 2.5f}));
    EXPECT_EQ(holder._offset, Vector3(1, 0, -1));
    // GetComponents filters by type, so index 0 is the recorder named "off" although the Holder
    // comes first in the description.
    EXPECT_FALSE(game.GetComponents<Recorder>()[0]->enabled());
    // The disabled recorder is missing here, and Game's subtree is enabled before the next root
    // object.
    EXPECT_EQ(JournalOf("OnEnable"), (Lines{"inner.OnEnable", "other.OnEnable"}));
    EXPECT_EQ(scene().Find("/Game/Nothing"), nullptr);
    // A root object called Game exists, but without the leading slash the path does not find it.
    EXPECT_EQ(scene().Find("Game"), nullptr);
}

struct BadScene {
    // Becomes the last part of the test's name, so it must be unique and consist of letters,
    // digits and underscores only, as GoogleTest demands.
    const char* name;
    // Handed to the loader as it stands; some rows are deliberately not JSON at all.
    std::string text;
    std::vector<std::string> mentions;  // every one must appear in the message
};

// Every bad scene carries a probe component ahead of its fault, to show that nothing of it ran.
const std::string kProbe = R"({"type": "SceneTest.AwakeProbe"})";

// Places count list items from 0, so a fault in the component after the probe is at components/1,
// while lines and columns count from 1. In NotJson the third line has its stray comma in column
// 17, and the parser stops at the brace in column 18. The numeric rows sit just past a limit:
// 3000000000 exceeds a 32-bit int (2147483647), 1e39 fits a double but not a float (about 3.4e38),
// and 1e309 does not fit a double either (about 1.8e308).
std::vector<BadScene> BadScenes() {
    return {
        {"NotJson",
         "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}",
         {"bad.json", "line 3, column 18", "not valid JSON"}},
        {"Truncated",
         R"({"objects": [{"name": "A", "components": [)" + kProbe,
         {"bad.json", "line 1", "not valid JSON"}},
        {"NotAnObject", "[1, 2]", {"bad.json", "JSON object"}},
        {"UnknownTopLevelKey",
         R"({"objects": [], "prefabs": []})",
         {"at /prefabs", "unknown key \"prefabs\""}},
        {"UnknownComponent",
         R"({"objects": [{"name": "A", "components": [)" + kProbe + R"(, {"type": "Nope"}]}]})",
         {"bad.json", "at /objects/0/components/1/type", "object /A", "field type", "\"Nope\""}},
        {"ComponentWithoutType",
         R"({"objects": [{"name": "A", "components": [{"_count": 1}]}]})",
         {"at /objects/0/components/0", "object /A", "field type"}},
        {"UnknownField",
         R"({"objects": [{"name": "A", "components": [{"type": "SceneTest.AwakeProbe", "_cuont": 3}]}]})",
         {"at /objects/0/components/0/_cuont", "object /A", "field _cuont", "SceneTest.AwakeProbe"}},
        {"WrongValueType",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "SceneTest.AwakeProbe", "_count": "three"}]}]}]})",
         {"at /objects/0/children/0/components/0/_count", "object /A/B", "field _count",
          "expected an integer", "\"three\""}},
        {"FractionForAnInteger",
         R"({"objects": [{"name": "A", "components": [{"type": "SceneTest.AwakeProbe", "_count": 2.5}]}]})",
         {"field _count", "expected an integer"}},
        {"IntegerOutOfRange",
         R"({"objects": [{"name": "A", "components": [{"type": "SceneTest.AwakeProbe", "_count": 3000000000}]}]})",
         {"field _count", "3000000000"}},
        {"AbsoluteReferenceToNothing",
         R"({"objects": [{"name": "A", "components": [)" + kProbe +
             R"(, {"type": "SceneTest.AwakeProbe", "_target": "/Nowhere"}]}]})",
         {"at /objects/0/components/1/_target", "object /A", "field _target", "\"/Nowhere\"",
          "resolves to nothing"}},
        {"RelativeReferenceToNothing",
         R"({"objects": [{"name": "A", "components": [{"type": "SceneTest.AwakeProbe", "_target": "Inner/Missing"}]}]})",
         {"field _target", "\"Inner/Missing\""}},
        {"TemplateReferenceToNothing",
         R"({"objects": [{"name": "A", "components": [{"type": "SceneTest.AwakeProbe", "_target": "template:Ghost"}]}]})",
         {"field _target", "template:Ghost"}},
        {"ReferenceToAnObjectWithoutTheComponent",
         R"({"objects": [{"name": "A", "components": [{"type": "SceneTest.AwakeProbe", "_targetRecorder": "/A"}]}]})",
         {"field _targetRecorder", "/A has no component SceneTest.Recorder"}},
        {"ReferenceOfTheWrongJsonType",
         R"({"objects": [{"name": "A", "components": [{"type": "SceneTest.AwakeProbe", "_target": 12}]}]})",
         {"field _target", "expected a reference"}},
        {"UnknownObjectKey",
         R"({"objects": [{"name": "A", "components": [)" + kProbe + R"(], "colour": "red"}]})",
         {"at /objects/0/colour", "object /A", "field colour", "unknown key"}},
        {"WrongActiveFlag",
         R"({"objects": [{"name": "A", "active": "yes"}]})",
         {"at /objects/0/active", "object /A", "field active", "true or false"}},
        {"LayerOutOfRange", R"({"objects": [{"name": "A", "layer": 32}]})", {"field layer", "0 to 31"}},
        {"BadVector", R"({"objects": [{"name": "A", "position": [1, 2]}]})", {"field position", "[x, y, z]"}},
        {"MissingName", R"({"objects": [{"components": []}]})", {"at /objects/0", "field name"}},
        {"NameWithSlash", R"({"objects": [{"name": "A/B"}]})", {"field name", "'/'"}},
        {"ErrorInsideATemplate",
         R"({"templates": [{"name": "T", "children": [{"name": "Part", "components": [{"type": "SceneTest.AwakeProbe", "_count": null}]}]}]})",
         {"at /templates/0/children/0/components/0/_count", "object template:T/Part", "field _count"}},
        {"ErrorInAListItem",
         R"({"objects": [{"name": "A", "components": [{"type": "SceneTest.Recorder"}, {"type": "SceneTest.Holder", "_recorders": ["", "/Nope"]}]}]})",
         {"field _recorders", "item 1", "/Nope"}},
        {"ObjectsNotAList", R"({"objects": {"name": "A"}})", {"at /objects", "list"}},
        // Numbers beyond a double are refused by the parser, numbers beyond a float by the field.
        {"NumberBeyondADouble",
         R"({"objects": [{"name": "A", "components": [)" + kProbe +
             R"(, {"type": "SceneTest.AwakeProbe", "_count": 1e309}]}]})",
         {"bad.json", "line 1, column", "not valid JSON", "1e309"}},
        {"VectorBeyondADouble",
         "{\"objects\": [\n  {\"name\": \"A\", \"position\": [1e400, 0, 0]}]}",
         {"line 2, column", "1e400"}},
        {"VectorBeyondAFloat",
         R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})",
         {"at /objects/0/position", "object /A", "field position", "out of range"}},
        {"FloatBeyondAFloat",
         R"({"objects": [{"name": "A", "components": [{"type": "SceneTest.Holder", "_speeds": [1, -1e300]}]}]})",
         {"field _speeds", "item 1", "out of range"}},
        // Deep nesting stops at the parser: neither building nor the message recurses over it.
        {"NestedOneHundredThousandLevels",
         R"({"objects": [{"name": "A", "components": [)" + kProbe +
             R"(, {"type": "SceneTest.AwakeProbe", "_count": )" + std::string(100000, '[') +
             std::string(100000, ']') + "}]}]}",
         {"bad.json", "nested deeper than"}},
        {"DeepButAllowedValueInAMessage",
         R"({"objects": [{"name": "A", "components": [{"type": "SceneTest.AwakeProbe", "_count": )" +
             std::string(50, '[') + std::string(50, ']') + "}]}]}",
         {"field _count", "expected an integer, found [[[[", "..."}},
        // Found by the components' own checks, still before any of them runs.
        {"RequiredReferenceNotSet",
         R"({"objects": [{"name": "A", "components": [)" + kProbe +
             R"(]}, {"name": "B", "children": [{"name": "C", "components": [{"type": "SceneTest.Needy"}]}]}]})",
         {"bad.json", "at /objects/1/children/0/components/0", "object /B/C", "field _partner",
          "is not set"}},
        {"RequiredReferenceNotSetInATemplate",
         R"({"templates": [{"name": "T", "components": [{"type": "SceneTest.Needy", "_partner": null}]}], "objects": [{"name": "A", "components": [)" +
             kProbe + "]}]}",
         {"at /templates/0/components/0", "object template:T", "field _partner"}},
        {"ChildrenNotAList",
         R"({"objects": [{"name": "A", "children": {"name": "B"}}]})",
         {"at /objects/0/children", "object /A", "list"}},
    };
}

// SceneTest brings the set-up and the registered test components, WithParamInterface brings
// GetParam.
class BadSceneTest : public SceneTest, public testing::WithParamInterface<BadScene> {};

// Each row goes through the loader twice: called directly, to read the message, and then from an
// engine, to see what a failed start leaves behind.
TEST_P(BadSceneTest, IsReportedWithPlaceAndNothingOfItRuns) {
    const BadScene& bad = GetParam();
    std::string message;
    try {
        LoadSceneText(bad.text, "bad.json");
        // FAIL returns from the test without throwing, so the handler below sees only what the
        // loader threw. An exception of another type escapes and fails the test too.
        FAIL() << "loaded a bad scene";
    } catch (const SceneLoadError& error) {
        // Copied out because the exception object is gone once the handler ends.
        message = error.what();
    }
    // Each fragment is searched for on its own, so their order in the message is free, and one run
    // reports every fragment that is missing.
    for (const std::string& mention : bad.mentions) {
        EXPECT_NE(message.find(mention), std::string::npos)
            << "\"" << mention << "\" missing from: " << message;
    }
    // The counter goes up in Awake and in OnEnable, so 0 rules out both.
    EXPECT_EQ(AwakeProbe::awakened, 0);

    // Through the engine: Start throws the same error and leaves no scene behind.
    Engine failing([&bad] { return LoadSceneText(bad.text, "bad.json"); });
    // The engine gets a function, not a scene, and the error is expected from Start, not from the
    // constructor. This engine is a local, so TearDown, which quits the fixture's own engine, does
    // not touch it.
    EXPECT_THROW(failing.Start(), SceneLoadError);
    EXPECT_FALSE(failing.HasScene());
    // Checked again because starting is the step that would run callbacks; the counter was not
    // reset in between.
    EXPECT_EQ(AwakeProbe::awakened, 0);
}

// The last argument names each test after its row, so a failure reads as NotJson or BadVector
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Errors, BadSceneTest, testing::ValuesIn(BadScenes()),
                         [](const testing::TestParamInfo<BadScene>& info) { return info.param.name; });

// The descriptions here are well formed and their values have the right types; only the physics
// shapes or layers they ask for are impossible. That must still be reported as a SceneLoadError
// with a place in the description.
TEST_F(SceneLoaderTest, PhysicsThatCannotBeBuiltIsAFaultOfTheDescription) {
    // SetUp registers only the test components. Without this call the collider types would be
    // unknown, and the messages would lack the expected mentions.
    RegisterPlatformComponents();
    struct Case {
        // The JSON of the whole component under test, pasted into the scene text below.
        std::string collider;
        std::string mention;
    };
    // One bad side is enough to refuse a box, as [1, -1, 1] shows. The prism's three points all
    // lie on the line x = y, so the area between them is 0. In the layer pair 3 is valid and 32 is
    // one past the end.
    const Case cases[] = {
        {R"({"type": "BoxCollider", "size": [0, 0, 0]})", "box collider needs a size above 0"},
        {R"({"type": "BoxCollider", "size": [1, -1, 1]})", "box collider needs a size above 0"},
        {R"({"type": "SphereCollider", "radius": 0})", "sphere collider needs a radius above 0"},
        {R"({"type": "CylinderCollider", "height": 0})", "cylinder collider needs a radius and a height"},
        {R"({"type": "PrismCollider", "vertices": [[0, 0], [1, 1], [2, 2]]})", "encloses an area"},
        {R"({"type": "PhysicsSettings", "_ignoreLayerCollisions": [[3, 32]]})",
         "layers are 0 to 31, not 3 and 32"},
    };
    for (const Case& c : cases) {
        // Adds the component's JSON to any failure in this pass, since all the cases share the
        // same checks.
        SCOPED_TRACE(c.collider);
        // The probe comes first, which makes the collider components/1 in the expected place. Wall
        // is a child of Field, so the object path has two parts.
        const std::string text =
            R"({"objects": [{"name": "Field", "children": [{"name": "Wall", "components": [)" + kProbe +
            ", " + c.collider + "]}]}]}";
        try {
            // Building and starting are both inside the try, so the error may come from either.
            // The lambda holds text by reference, which outlives the engine within each pass.
            Engine failing([&text] { return LoadSceneText(text, "walls.json"); });
            failing.Start();
            FAIL() << "started with a collider that cannot be built";
        } catch (const SceneLoadError& error) {
            const std::string message = error.what();
            // File name, place in the JSON and object path must appear together and in this order;
            // the reason is checked separately.
            EXPECT_NE(message.find("walls.json: at /objects/0/children/0/components/1, object /Field/Wall"),
                      std::string::npos)
                << message;
            EXPECT_NE(message.find(c.mention), std::string::npos) << message;
        }
    }
    // One check after the loop covers all the cases, because nothing resets the counter between
    // them.
    EXPECT_EQ(AwakeProbe::awakened, 0);
}

TEST_F(SceneLoaderTest, FileErrorsNameTheFile) {
    const test_support::TempFolder folder("volley-scene-files");
    const std::string path = (folder / "bad_scene.json").string();
    {
        // The inner block closes the stream, so the text is on disk before the loader opens the
        // file.
        std::ofstream file(path);
        file
            << R"({"objects": [{"name": "A", "components": [{"type": "SceneTest.AwakeProbe", "_count": true}]}]})";
    }
    try {
        // The path given here serves as the source name in messages. The fault is a boolean where
        // _count expects an integer.
        LoadSceneFile(path);
        FAIL() << "loaded a bad scene";
    } catch (const SceneLoadError& error) {
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the message begins with the path and the place.
        EXPECT_EQ(std::string(error.what())
                      .rfind(path + ": at /objects/0/components/0/_count, object /A, field _count", 0),
                  0u)
            << error.what();
    }
    // Never created; the folder exists but this file does not.
    const std::string missing = (folder / "no_such_scene.json").string();
    try {
        LoadSceneFile(missing);
        FAIL() << "loaded a missing file";
    } catch (const SceneLoadError& error) {
        EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
    }
    // What is not a regular file of a sane size is refused at once: a folder, a FIFO (no blocking), a
    // device that never ends.
    const std::string fifo = (folder / "scene_fifo").string();
    // An assertion that stops the test, because without the FIFO the loop would merely try another
    // missing file. Nothing opens its writing end, so an ordinary blocking open for reading would
    // hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& odd : {folder.str(), fifo, std::string("/dev/zero")}) {
        try {
            LoadSceneFile(odd);
            FAIL() << "loaded " << odd;
        } catch (const SceneLoadError& error) {
            // All three get the same wording after their own path, so the message tells which one
            // was refused.
            EXPECT_NE(std::string(error.what()).find(odd + ": cannot read the scene description"),
                      std::string::npos)
                << error.what();
        }
    }
    // The first file does contain a probe, so this also shows that a scene read from disk runs
    // nothing when one of its fields is wrong.
    EXPECT_EQ(AwakeProbe::awakened, 0);
}

}  // namespace
}  // namespace volley::scenetest
