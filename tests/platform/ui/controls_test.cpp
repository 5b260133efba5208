// Sliders and toggles: values, change notifications and their scene bindings; operating widgets by name.
#include <gtest/gtest.h>

#include "platform/scene/scene_loader.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_driver.h"
#include "widget_fixture.h"

namespace volley::widgettest {
namespace {

// The slider spans the screen's width in the band y 0-234.
const char* const Controls = R"({"objects": [
  {"name": "Receiver", "components": [{"type": "WidgetTest.Receiver"}]},
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Volume", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.1]},
       {"type": "Slider", "value": 0.5, "onValueChanged": [
          {"target": "/Receiver", "component": "WidgetTest.Receiver", "method": "OnValue"},
          {"target": "/Receiver", "component": "WidgetTest.Receiver", "method": "OnClick"}]}]},
    {"name": "Level", "components": [
       {"type": "Slider", "minValue": 0, "maxValue": 2, "wholeNumbers": true, "value": 7}]},
    {"name": "Vibro", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0.2, 0.6]},
       {"type": "Toggle", "isOn": true, "onValueChanged": [
          {"target": "/Receiver", "component": "WidgetTest.Receiver", "method": "OnSwitch"},
          {"target": "/Receiver", "component": "WidgetTest.Receiver", "method": "OnSwitch", "argument": true}]}]},
    {"name": "Close", "components": [
       {"type": "RectTransform", "anchorMin": [0.4, 0.7], "anchorMax": [0.6, 0.8]},
       {"type": "Button", "onClick": [
          {"target": "/Receiver", "component": "WidgetTest.Receiver", "method": "OnClick"}]}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Button"}]},
    {"name": "Behind", "components": [
       {"type": "RectTransform", "anchorMin": [0.7, 0.7], "anchorMax": [0.9, 0.8]},
       {"type": "Button", "onClick": [
          {"target": "/Receiver", "component": "WidgetTest.Receiver", "method": "OnClick"}]}]},
    {"name": "Panel", "components": [
       {"type": "RectTransform", "anchorMin": [0.65, 0.65], "anchorMax": [0.95, 0.85], "raycastTarget": true}]},
    {"name": "Away", "components": [
       {"type": "RectTransform", "anchorMin": [1.1, 0.7], "anchorMax": [1.3, 0.8]},
       {"type": "Button"}]}]}
]})";

using Strings = std::vector<std::string>;

// Bindings run in the order the scene lists them, and subscribers added in code come after them.
// The shared call list records both, which makes the order testable.
TEST_F(WidgetTest, SliderNotifiesBindingsThenCodeOnlyWhenTheClampedValueChanges) {
    Load(Controls);
    auto& slider = Get<Slider>("/UI/Volume");
    std::vector<float> seen;
    slider.onValueChanged.Subscribe([&](float value) {
        Calls().push_back("code");
        seen.push_back(value);
    });

    slider.SetValue(0.25f);
    EXPECT_EQ(Calls(), (Strings{"OnValue(0.25)", "OnClick()", "code"}));
    Calls().clear();
    slider.SetValue(0.25f);
    EXPECT_TRUE(Calls().empty()) << "no change, no notification";
    // 1.5 is clamped to 1 and reported as 1. The following 3 clamps to the same 1, so the
    // comparison must use the clamped value and not the one passed in.
    slider.SetValue(1.5f);
    slider.SetValue(3.0f);  // clamps to 1 again: no change
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1.0f}));
    // Changes the value from 1 to 0 while the list of seen values stays at two entries.
    slider.SetValueWithoutNotify(0.0f);
    EXPECT_EQ(slider.value(), 0.0f);
    EXPECT_EQ(seen.size(), 2u);
    // An inactive slider still notifies a script's change.
    Object("/UI/Volume").SetActive(false);
    // The value was silently set to 0 above, so 0.5 is a real change and has to be reported.
    slider.SetValue(0.5f);
    EXPECT_EQ(seen.back(), 0.5f);
}

TEST_F(WidgetTest, WholeNumberSliderRoundsAndKeepsSceneValueInRange) {
    Load(Controls);
    auto& level = Get<Slider>("/UI/Level");
    EXPECT_EQ(level.value(), 2.0f) << "a stored 7 is brought into 0..2";
    // 0.6 rounds to the nearest whole number, 1. Lowering the maximum to 0 afterwards pulls the
    // current value down with it, so a value above the new range cannot remain.
    level.SetValue(0.6f);
    EXPECT_EQ(level.value(), 1.0f);
    level.SetMaxValue(0.0f);
    EXPECT_EQ(level.value(), 0.0f);
}

TEST_F(WidgetTest, DraggingOnTheSliderSetsItsValueFromThePointer) {
    Load(Controls);
    auto& slider = Get<Slider>("/UI/Volume");
    script.Press(NextFrame(), {270, 100});
    Step();
    EXPECT_FLOAT_EQ(slider.value(), 0.25f);
    script.Move(NextFrame(), {810, 100});
    Step();
    EXPECT_FLOAT_EQ(slider.value(), 0.75f);
    script.Move(NextFrame(), {2000, 1000});  // past the end, and off the slider: still its drag
    Step();
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    script.Release(NextFrame(), {2000, 1000});
    Step();
    // This point lies on the slider again, so an unfinished drag would set the value to 0.
    script.Move(NextFrame(), {0, 100});
    Step();
    EXPECT_FLOAT_EQ(slider.value(), 1.0f) << "released: moves change nothing";
}

TEST_F(WidgetTest, ToggleNotifiesWithTheNewStateOrTheFixedArgument) {
    Load(Controls);
    auto& toggle = Get<Toggle>("/UI/Vibro");
    // The scene starts the toggle on, so setting it on again is no change and calls nothing.
    toggle.SetIsOn(true);
    EXPECT_TRUE(Calls().empty());
    toggle.SetIsOn(false);
    // The first binding has no argument and receives the new state. The second has a fixed true in
    // the scene and receives that even when the toggle goes off.
    EXPECT_EQ(Calls(), (Strings{"OnSwitch(false)", "OnSwitch(true)"}));
    Calls().clear();
    // The toggle covers x 0-216 and y 1170-1404, so this point is inside it.
    Tap(Vector2{100, 1250});  // a click on the toggle flips it
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(Calls(), (Strings{"OnSwitch(true)", "OnSwitch(true)"}));
}

// The driver accepts a bare object name as well as a full path. A click goes on to select the
// control, as a press by the player would, and the same click flips a toggle.
TEST_F(WidgetTest, DriverClicksByNameAndSelectsTheControl) {
    Load(Controls);
    EXPECT_TRUE(UiDriver::Click(scene(), "Close"));
    EXPECT_EQ(Calls(), (Strings{"OnClick()"}));
    EXPECT_EQ(events().currentSelectedGameObject(), &Object("/UI/Close"));

    Calls().clear();
    EXPECT_TRUE(UiDriver::Click(scene(), "/UI/Vibro"));
    EXPECT_FALSE(Get<Toggle>("/UI/Vibro").isOn());
    EXPECT_TRUE(UiDriver::SetSlider(scene(), "Volume", 0.75f));
    EXPECT_FLOAT_EQ(Get<Slider>("/UI/Volume").value(), 0.75f);
}

// Each refusal must carry a message with its own reason, so that a failing script can be
// understood. The receiver's empty call list at the end shows that none of the refused clicks got
// through.
TEST_F(WidgetTest, DriverRefusesWhatAPlayerCouldNotClick) {
    Load(Controls);
    Get<Button>("/UI/Close").SetInteractable(false);
    struct Case {
        const char* name;
        const char* reason;
    };
    // Behind spans 0.7-0.9 by 0.7-0.8 of the screen, so its center is (0.8 x 1080, 0.75 x 2340) =
    // (864, 1755), which lies under the raycast target Panel. Away starts at 1.1 x 1080 = 1188,
    // right of the screen's edge. Level exists and is active, but it is a slider.
    for (const Case& c :
         {Case{"Nobody", "no object"}, Case{"Receiver", "has no button"}, Case{"Hidden", "inactive"},
          Case{"Close", "not interactable"}, Case{"Behind", "covered by /UI/Panel at (864, 1755)"},
          Case{"Away", "off the screen"}, Case{"Level", "has no button"}}) {
        const UiDriver::Result result = UiDriver::Click(scene(), c.name);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_NE(result.message.find(c.reason), std::string::npos) << c.name << ": " << result.message;
    }
    // Close is made interactable again so that the disabled canvas is the only reason left for
    // refusing it.
    Get<Button>("/UI/Close").SetInteractable(true);
    Get<Canvas>("/UI").SetEnabled(false);
    EXPECT_FALSE(UiDriver::Click(scene(), "Close").ok) << "a hidden canvas";
    EXPECT_TRUE(Calls().empty());
}

// The slider supplies a float, which OnSwitch cannot take. The button supplies nothing, so OnValue
// needs a fixed argument, and that argument must be a number, not true. Such mistakes have to stop
// the load instead of surfacing at the first click.
TEST_F(WidgetTest, BindingThatDoesNotFitTheEventIsALoadError) {
    struct Case {
        const char* name;
        const char* component;
        const char* binding;
    };
    const Case cases[] = {
        {"BoolMethodOnSlider", "Slider", R"("method": "OnSwitch")"},
        {"FloatMethodOnButton", "Button", R"("method": "OnValue")"},
        {"WrongArgumentKind", "Button", R"("method": "OnValue", "argument": true)"},
    };
    for (const Case& c : cases) {
        // The two components name their event differently in the scene, and the field must be the
        // right one for the error to come from the binding.
        const std::string field = std::string(c.component) == "Button" ? "onClick" : "onValueChanged";
        const std::string json =
            R"({"objects": [{"name": "Receiver", "components": [{"type": "WidgetTest.Receiver"}]},
          {"name": "Control", "components": [{"type": ")" +
            std::string(c.component) + R"(", ")" + field +
            R"(": [{"target": "/Receiver", "component": "WidgetTest.Receiver", )" + c.binding + "}]}]}]}";
        EXPECT_THROW(LoadSceneText(json, "bad.json"), SceneLoadError) << c.name;
    }
}

}  // namespace
}  // namespace volley::widgettest
