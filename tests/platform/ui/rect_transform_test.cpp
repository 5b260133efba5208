// Layout rectangles: anchors in the parent, offsets in pixels, canvases the size of the screen.
#include <gtest/gtest.h>

#include "platform/ui/rect_transform.h"
#include "widget_fixture.h"

namespace volley::widgettest {
namespace {

struct LayoutCase {
    const char* name;
    // Anchors are fractions of the parent's size. The offsets are added to the two anchored
    // corners in pixels, so a negative offsetMax moves the upper right corner inward.
    Vector2 anchorMin, anchorMax, offsetMin, offsetMax;
    Rect expected;  // of the child, inside a parent at anchors (0.5, 0) - (1, 0.5) of a 1000 x 2000 screen
};

class Layouts : public WidgetTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(Layouts, ChildRectFollowsAnchorsAndOffsetsInParent) {
    const LayoutCase& c = GetParam();
    Load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
      {"name": "Parent", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 0.5]}],
       "children": [{"name": "Child", "components": [{"type": "RectTransform"}]}]}]}]})");
    // The size changes after the scene is loaded, so the rectangles must follow the current screen
    // and not the one at load time.
    Screen::SetSize(1000, 2000);
    auto& child = Get<RectTransform>("/UI/Parent/Child");
    child.SetAnchorMin(c.anchorMin);
    child.SetAnchorMax(c.anchorMax);
    child.SetOffsetMin(c.offsetMin);
    child.SetOffsetMax(c.offsetMax);
    // Checked first, because each expected child rectangle is worked out from this parent.
    EXPECT_EQ(Get<RectTransform>("/UI/Parent").ScreenRect(), (Rect{500, 0, 500, 1000}));
    const Rect rect = child.ScreenRect();
    EXPECT_FLOAT_EQ(rect.x, c.expected.x);
    EXPECT_FLOAT_EQ(rect.y, c.expected.y);
    EXPECT_FLOAT_EQ(rect.width, c.expected.width);
    EXPECT_FLOAT_EQ(rect.height, c.expected.height);
}

// For Inset, the left edge is 500 + 10 = 510 and the width 500 - 10 - 30 = 460; the bottom is 20
// and the height 1000 - 20 - 40 = 940. For PointAnchor, both anchors fall on (750, 500), and the
// offsets alone give a box of 100 x 50 from (700, 475).
INSTANTIATE_TEST_SUITE_P(
    Anchors, Layouts,
    testing::Values(LayoutCase{"Stretch", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {500, 0, 500, 1000}},
                    LayoutCase{"Inset", {0, 0}, {1, 1}, {10, 20}, {-30, -40}, {510, 20, 460, 940}},
                    LayoutCase{"TopRightQuarter", {0.5f, 0.5f}, {1, 1}, {0, 0}, {0, 0}, {750, 500, 250, 500}},
                    // Equal anchors: a fixed-size box around the anchor point.
                    LayoutCase{
                        "PointAnchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -25}, {50, 25}, {700, 475, 100, 50}},
                    LayoutCase{"BottomBand", {0, 0}, {1, 0.1f}, {0, 0}, {0, 0}, {500, 0, 500, 100}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(WidgetTest, SafeAreaAnchorsFitThePanelIntoTheSafeArea) {
    Load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "components": [{"type": "RectTransform"}]}]}]})");
    Screen::SetSize(1080, 2340);
    // Must come after SetSize, which would overwrite it.
    Screen::SetSafeArea(Rect{0, 63, 1080, 2187});
    const Rect safe = Screen::safeArea();
    auto& panel = Get<RectTransform>("/UI/Panel");
    // Dividing by the screen size turns pixels into anchors: 63 / 2340 = 0.0269 at the bottom and
    // (63 + 2187) / 2340 = 0.9615 at the top.
    panel.SetAnchorMin({safe.x / Screen::width(), safe.y / Screen::height()});
    panel.SetAnchorMax({safe.xMax() / Screen::width(), safe.yMax() / Screen::height()});
    EXPECT_FLOAT_EQ(panel.anchorMin().y, 0.026923077f);
    EXPECT_FLOAT_EQ(panel.anchorMax().y, 0.96153843f);
    const Rect rect = panel.ScreenRect();
    // Going from pixels to fractions and back rounds twice, hence the small tolerance.
    EXPECT_NEAR(rect.y, 63.0f, 1e-3f);
    EXPECT_NEAR(rect.height, 2187.0f, 1e-3f);
    // A new screen size resets the safe area to the whole screen.
    Screen::SetSize(800, 600);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 800, 600}));
}

}  // namespace
}  // namespace volley::widgettest
