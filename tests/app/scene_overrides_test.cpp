// The web page's set=Type.field:number and the command line's --set Type.field=value are one override,
// checked against the registered component types the same way.
#include "app/core/scene_overrides.h"

#include <gtest/gtest.h>

#include <string>

namespace volley {
namespace {

// Both parsers run on each pair, and the parsed parts are compared rather than the texts, so a
// number may be spelled differently on the two sides.
TEST(SceneOverrides, ThePageFormIsTheSameOverrideAsTheCommandLines) {
    struct Case {
        const char* page;
        const char* command;
    };
    // 4.0 must pass for a whole-number field because its fraction is zero, and -1e1 is -1 x 10, so
    // it has to equal -10.
    const Case cases[] = {
        {"RaycastMover._speed:2", "RaycastMover._speed=2"},
        {"FeedbackPlayer._duration:0.25", "FeedbackPlayer._duration=0.25"},
        {"FeedbackPlayer._duration:1", "FeedbackPlayer._duration=1"},
        {"ItemsGenerator._bombSpawnRound:4.0", "ItemsGenerator._bombSpawnRound=4"},
        {"RaycastMover._speed:-1e1", "RaycastMover._speed=-10"},
    };
    for (const Case& c : cases) {
        const SceneOverride page = ParsePageSceneOverride(c.page);
        const SceneOverride command = ParseSceneOverride(c.command);
        EXPECT_EQ(page.component, command.component) << c.page;
        EXPECT_EQ(page.field, command.field) << c.page;
        EXPECT_EQ(page.value, command.value) << c.page;
        // Its text is what a recording keeps, and a replay reads it back as the command line's.
        const SceneOverride again = ParseSceneOverride(page.text);
        EXPECT_EQ(again.component, command.component) << page.text;
        EXPECT_EQ(again.field, command.field) << page.text;
        EXPECT_EQ(again.value, command.value) << page.text;
    }
}

// Only a SceneOverrideError counts as a refusal; an exception of another type leaves the loop and
// fails the test.
TEST(SceneOverrides, ThePageFormIsRefusedWhereTheCommandLineWouldBe) {
    struct Case {
        const char* page;
        // A fragment looked for anywhere in the error text, so the wording around it can change
        // freely.
        const char* message;
    };
    // The number has to use up the whole value: 4x must not be read as 4, and inf is refused
    // although strtod would accept it.
    const Case cases[] = {
        {"Generator._bombSpawnRound:4", "no component type Generator (did you mean ItemsGenerator?)"},
        {"ItemsGenerator._bombPeriod:4", "ItemsGenerator has no field _bombPeriod"},
        {"ItemsGenerator._bombSpawnRound:2.5", "takes a whole number"},
        {"ItemsGenerator._bombSpawnRound:four", "four is not a number"},
        {"ItemsGenerator._bombSpawnRound:4x", "4x is not a number"},
        {"ItemsGenerator._bombSpawnRound:inf", "inf is not a number"},
        {"ItemsGenerator._bombSpawnRound:", "is not a number"},
        {"ItemsGenerator._bombSpawnRound=4", "expected Type.field:number"},
        {".x:1", "expected Type.field:number"},
    };
    for (const Case& c : cases) {
        try {
            ParsePageSceneOverride(c.page);
            // Reached only when nothing was thrown; the failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.page << " was taken";
        } catch (const SceneOverrideError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.page << ": " << error.what();
            // rfind from position 0 can match only at the very start, so 0 means the message
            // begins with the page's own set= and not with --set.
            EXPECT_EQ(std::string(error.what()).rfind("set=", 0), 0u) << error.what();
        }
    }
}

}  // namespace
}  // namespace volley
