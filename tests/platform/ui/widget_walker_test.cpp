// The order in which widgets are drawn and searched, however the canvases came to be enabled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widget_walker.h"
#include "widget_fixture.h"

namespace volley::widgettest {
namespace {

// A field of plain objects with a canvas deep inside it, between two canvases at the roots; a canvas
// nested in another (it takes its own sort order) and one nested in a hidden canvas.
const char* const Layout = R"({"objects": [
  {"name": "First", "components": [{"type": "Canvas"}], "children": [
    {"name": "A", "components": [{"type": "RectTransform"}]},
    {"name": "Inner", "components": [{"type": "Canvas", "sortOrder": 2}, {"type": "RectTransform"}],
     "children": [{"name": "B", "components": [{"type": "RectTransform"}]}]},
    {"name": "C", "components": [{"type": "RectTransform"}]}]},
  {"name": "Field", "children": [
    {"name": "Ball0"}, {"name": "Ball1"},
    {"name": "Board", "children": [
      {"name": "Deep", "components": [{"type": "Canvas"}], "children": [
        {"name": "D", "components": [{"type": "RectTransform"}]}]}]},
    {"name": "Ball2"}]},
  {"name": "Last", "components": [{"type": "Canvas"}], "children": [
    {"name": "E", "components": [{"type": "RectTransform"}]}]},
  {"name": "Hidden", "components": [{"type": "Canvas", "enabled": false}], "children": [
    {"name": "Nested", "components": [{"type": "Canvas", "sortOrder": 9}], "children": [
      {"name": "F", "components": [{"type": "RectTransform"}]}]}]}
]})";

std::vector<std::string> Walk(const Scene& scene) {
    std::vector<WidgetEntry> entries;
    WalkWidgets(scene, entries);
    std::vector<std::string> names;
    for (const WidgetEntry& entry : entries) {
        names.push_back(entry.object->name());
    }
    return names;
}

TEST_F(WidgetTest, WidgetsFollowTheHierarchyAndSortOrderWhateverOrderTheCanvasesWereEnabledIn) {
    Load(Layout);
    const std::vector<std::string> expected{"A", "C", "D", "E", "Inner", "B"};
    EXPECT_EQ(Walk(scene()), expected);

    // Enabled again in another order: the last root first, then the deep one, then the first.
    for (const char* path : {"/First", "/Field/Board/Deep", "/Last"}) {
        Get<Canvas>(path).SetEnabled(false);
    }
    for (const char* path : {"/Last", "/Field/Board/Deep", "/First"}) {
        Get<Canvas>(path).SetEnabled(true);
    }
    EXPECT_EQ(Walk(scene()), expected);

    // A hidden canvas hides the canvases inside it; shown, they come back in place.
    Get<Canvas>("/First").SetEnabled(false);
    EXPECT_EQ(Walk(scene()), (std::vector<std::string>{"D", "E"}));
    Get<Canvas>("/First").SetEnabled(true);
    Object("/Field/Board").SetActive(false);
    EXPECT_EQ(Walk(scene()), (std::vector<std::string>{"A", "C", "E", "Inner", "B"}));
    Object("/Field/Board").SetActive(true);
    Get<Canvas>("/Hidden").SetEnabled(true);
    EXPECT_EQ(Walk(scene()), (std::vector<std::string>{"A", "C", "D", "E", "Inner", "B", "F"}));
}

}  // namespace
}  // namespace volley::widgettest
