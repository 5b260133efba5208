// Which widget a press selects, and when buttons are clicked.
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "widget_fixture.h"

namespace volley::widgettest {
namespace {

// 1080 x 2340, y from the bottom. Bands: blocker 0-234 (overlay canvas), touch panel 234-1872, nothing
// 1872-2106, buttons 2106-2340 (back on the right, locked on the left). A button inside the panel at its
// bottom left; a label over the panel's middle; a hidden canvas with a button over the empty band.
const char* const Layout = R"({"objects": [
  {"name": "Receiver", "components": [{"type": "WidgetTest.Receiver"}]},
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "TouchPanel", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0.1], "anchorMax": [1, 0.8]}, {"type": "Selectable"}],
     "children": [
       {"name": "PanelButton", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0.1], "anchorMax": [0.2, 0.2]},
          {"type": "Button", "onClick": [{"target": "/Receiver", "component": "WidgetTest.Receiver",
                                          "method": "OnValue", "argument": 2.5}]}]},
       {"name": "Label", "components": [
          {"type": "RectTransform", "anchorMin": [0.4, 0.4], "anchorMax": [0.6, 0.6]},
          {"type": "Text", "text": "7"}]}]},
    {"name": "BackButton", "components": [
       {"type": "RectTransform", "anchorMin": [0.8, 0.9], "anchorMax": [1, 1]},
       {"type": "Button", "onClick": [{"target": "/Receiver", "component": "WidgetTest.Receiver",
                                       "method": "OnClick"}]}]},
    {"name": "LockedButton", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0.9], "anchorMax": [0.2, 1]},
       {"type": "Button", "interactable": false, "onClick": [{"target": "/Receiver",
          "component": "WidgetTest.Receiver", "method": "OnClick"}]}]}]},
  {"name": "Overlay", "components": [{"type": "Canvas", "sortOrder": 1}], "children": [
    {"name": "Blocker", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.1], "raycastTarget": true}]}]},
  {"name": "Hidden", "components": [{"type": "Canvas", "sortOrder": 5, "enabled": false}], "children": [
    {"name": "HiddenButton", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0.8], "anchorMax": [1, 0.9]}, {"type": "Button"}]}]}
]})";

// The points are in screen pixels and go with the bands described above; a change to the layout's
// anchors has to be followed here.
const Vector2 OnPanel{540, 1000};
const Vector2 OnLabel{540, 1170};
const Vector2 OnBack{970, 2200};
// The hidden canvas has a button across this band and the highest sort order, so it would win here
// if disabled canvases were searched.
const Vector2 OnNothing{540, 2000};
const Vector2 OnBlocker{540, 100};
const Vector2 OnLocked{100, 2200};
// The button's anchors are relative to the panel, which is 1638 high and starts at 234. It
// therefore covers y 397.8-561.6 and x 0-216.
const Vector2 OnPanelButton{100, 480};

struct SelectCase {
    const char* name;
    Vector2 press;
    const char* selected;  // path, or nullptr for no selection
};

class Selection : public WidgetTest, public testing::WithParamInterface<SelectCase> {};

// The panel is selected first so that a press expected to clear the selection has something to
// clear. Without that, the cases expecting nullptr would pass even if the press did nothing.
TEST_P(Selection, PressSelectsTopMostSelectableOrClears) {
    const SelectCase& c = GetParam();
    Load(Layout);
    Tap(OnPanel);
    ASSERT_EQ(events().currentSelectedGameObject(), &Object("/UI/TouchPanel"));

    script.Press(NextFrame(), c.press);
    Step();
    GameObject* expected = c.selected ? &Object(c.selected) : nullptr;
    EXPECT_EQ(events().currentSelectedGameObject(), expected);
    // The selection stays after the release.
    script.Release(NextFrame(), c.press);
    Step();
    EXPECT_EQ(events().currentSelectedGameObject(), expected);
}

// The blocker is no Selectable, yet as a raycast target on a higher canvas it catches the press
// and leaves nothing selected. The label has no such flag, so the press goes through to the panel.
// A locked button clears the selection as an empty spot does.
INSTANTIATE_TEST_SUITE_P(
    Presses, Selection,
    testing::Values(SelectCase{"TouchPanel", OnPanel, "/UI/TouchPanel"},
                    SelectCase{"LabelDoesNotCatchThePointer", OnLabel, "/UI/TouchPanel"},
                    SelectCase{"Button", OnBack, "/UI/BackButton"},
                    SelectCase{"ChildLiesAboveParent", OnPanelButton, "/UI/TouchPanel/PanelButton"},
                    SelectCase{"Nothing", OnNothing, nullptr},
                    SelectCase{"RaycastTargetOnHigherCanvasBlocks", OnBlocker, nullptr},
                    SelectCase{"NotInteractableClears", OnLocked, nullptr},
                    SelectCase{"OffScreen", Vector2{-10, -10}, nullptr}),
    [](const testing::TestParamInfo<SelectCase>& info) { return std::string(info.param.name); });

TEST_F(WidgetTest, SelectionIsThereInTheFrameOfThePress) {
    Load(Layout);
    script.Press(NextFrame(), OnPanel);
    Step();
    // The first frame's components already see it: the input runs before any of them.
    EXPECT_EQ(events().currentSelectedGameObject(), &Object("/UI/TouchPanel"));
    // The button-down state belongs to the same frame as the selection, so a component can rely on
    // both together.
    EXPECT_TRUE(input().GetMouseButtonDown(0));
}

// Each state is undone before the next is tried, so every null result has a single cause. Nothing
// else lies under this point, which is why a skipped button gives nullptr and not another widget.
TEST_F(WidgetTest, InactiveOrDisabledSelectableIsNotHit) {
    Load(Layout);
    Object("/UI/BackButton").SetActive(false);
    EXPECT_EQ(events().RaycastAt(OnBack), nullptr);
    Object("/UI/BackButton").SetActive(true);
    Get<Button>("/UI/BackButton").SetEnabled(false);
    EXPECT_EQ(events().RaycastAt(OnBack), nullptr);
    Get<Button>("/UI/BackButton").SetEnabled(true);
    EXPECT_EQ(events().RaycastAt(OnBack), &Object("/UI/BackButton"));
    // Hiding the canvas hides its widgets from the pointer.
    Get<Canvas>("/UI").SetEnabled(false);
    EXPECT_EQ(events().RaycastAt(OnBack), nullptr);
}

// One pointer gesture: press, move to the release point, then release or cancel. The calls are
// what the receiver must have recorded by the end.
struct ClickCase {
    const char* name;
    Vector2 press;
    Vector2 release;
    bool touch;
    bool cancel;
    std::vector<std::string> calls;
};

class Clicks : public WidgetTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(Clicks, ButtonClicksOnReleaseOverTheSameButton) {
    const ClickCase& c = GetParam();
    Load(Layout);
    // The finger's id has to match the 7 passed to Cancel below, or the cancel would concern
    // another touch.
    const ScriptPointer pointer = c.touch ? ScriptPointer::Finger(7) : ScriptPointer::Mouse();
    script.Press(NextFrame(), c.press, pointer);
    Step();
    EXPECT_TRUE(Calls().empty()) << "a press alone never clicks";
    script.Move(NextFrame(), c.release, pointer);
    Step();
    // A canceled touch ends over the button just as a release does, but it must not click.
    if (c.cancel) {
        script.Cancel(NextFrame(), c.release, 7);
    } else {
        script.Release(NextFrame(), c.release, pointer);
    }
    Step();
    EXPECT_EQ(Calls(), c.calls);
    // Further frames without input show that the click is not repeated while the pointer rests.
    Step(3);
    EXPECT_EQ(Calls(), c.calls) << "one click per release";
}

const std::vector<std::string> Clicked{"OnClick()"};
const std::vector<std::string> None{};

// The button covers x 864-1080 and y 2106-2340, so moving from (970, 2200) to (1020, 2250) stays
// on it and still clicks. Press and release must both be on the button: dragging off it or
// arriving from the panel gives no click. The fixed argument shows up as 2.5 in the recorded call.
INSTANTIATE_TEST_SUITE_P(
    Releases, Clicks,
    testing::Values(ClickCase{"MouseOnButton", OnBack, OnBack, false, false, Clicked},
                    ClickCase{"TouchOnButton", OnBack, OnBack, true, false, Clicked},
                    ClickCase{"MovedWithinButton", OnBack, OnBack + Vector2(50, 50), false, false, Clicked},
                    ClickCase{"DraggedOff", OnBack, OnNothing, false, false, None},
                    ClickCase{"PressedElsewhere", OnPanel, OnBack, false, false, None},
                    ClickCase{"CanceledTouch", OnBack, OnBack, true, true, None},
                    ClickCase{"NotInteractable", OnLocked, OnLocked, false, false, None},
                    ClickCase{"FixedArgument", OnPanelButton, OnPanelButton, false, false, {"OnValue(2.5)"}}),
    [](const testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

// The press lands on a working button, so the click can only be stopped by looking at the
// interactable state again on release.
TEST_F(WidgetTest, ButtonThatTurnsInteractableOffWhileHeldDoesNotClick) {
    Load(Layout);
    script.Press(NextFrame(), OnBack);
    Step();
    Get<Button>("/UI/BackButton").SetInteractable(false);
    script.Release(NextFrame(), OnBack);
    Step();
    EXPECT_TRUE(Calls().empty());
}

}  // namespace
}  // namespace volley::widgettest
