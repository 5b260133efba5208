#pragma once
// A scene with the platform's components, the input and event systems and a scripted input, built from
// inline JSON and stepped at 60 frames per second; and a receiver whose bound methods log their calls.
#include <gtest/gtest.h>
#include "support/inline_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/core/assert.h"
#include "platform/headless/scripted_input.h"
#include "platform/input/input_system.h"
#include "platform/register_platform_components.h"
#include "platform/render/screen.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/time.h"
#include "platform/ui/event_system.h"

namespace volley::widgettest {

// Calls of bound methods, as "Name()", "Name(0.25)", "Name(true)".
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class Receiver : public Component {
  public:
    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Method("OnClick", &Receiver::OnClick)
            .Method("OnValue", &Receiver::OnValue)
            .Method("OnSwitch", &Receiver::OnSwitch);
    }
    void OnClick() { Calls().push_back("OnClick()"); }
    void OnValue(float value) { Calls().push_back("OnValue(" + Format(value) + ")"); }
    void OnSwitch(bool on) { Calls().push_back(std::string("OnSwitch(") + (on ? "true" : "false") + ")"); }

    static std::string Format(float value) {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
        return text;
    }
};

constexpr double Frame = 1.0 / 60.0;

class WidgetTest : public testing::Test, protected test_support::InlineScene {
  protected:
    WidgetTest() : InlineScene("widgets.json") {}
    void SetUp() override {
        RegisterPlatformComponents();
        ComponentRegistry::Instance().Register<Receiver>("WidgetTest.Receiver");
        Screen::Reset();
        Calls().clear();
        _previousHandler = SetAssertHandler(ThrowingAssertHandler);
    }
    void TearDown() override {
        engine.reset();
        Screen::Reset();
        Time::SetTimeScale(1.0f);
        SetAssertHandler(_previousHandler);
    }

    Scene& Load(const std::string& json) {
        return InlineScene::Load(json, [this](Scene& scene) { AttachInput(scene, &script); });
    }
    EventSystem& events() { return *scene().Service<EventSystem>(); }
    InputSystem& input() { return *scene().Service<InputSystem>(); }
    // The events of the next frame are delivered in it.
    ScriptTime NextFrame() const { return ScriptTime::Frame(Time::frameCount() + 1); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine->Step(Frame);
        }
    }
    // Press and release at `at` in two consecutive frames (steps both).
    void Tap(const Vector2& at) {
        script.Press(NextFrame(), at);
        Step();
        script.Release(NextFrame(), at);
        Step();
    }

    ScriptedInput script;

  private:
    AssertHandler _previousHandler;
};

}  // namespace volley::widgettest
