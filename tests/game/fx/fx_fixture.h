#pragma once
// Effects tests: a haptics device that records the pulses it is asked for, and a scene built from
// inline JSON with the platform's and the game's components, stepped by the test.
#include <gtest/gtest.h>
#include "support/inline_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "game/fx/fx_stats.h"
#include "game/register_game_components.h"
#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/register_platform_components.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/time.h"
#include "platform/services/haptics/haptics.h"
#include "platform/services/haptics/vibration.h"

namespace volley::fxtest {

// A mobile device that keeps the length of every pulse it is asked for.
class PulseRecorder : public IHapticsDevice {
  public:
    bool IsMobile() const override { return true; }
    int ApiLevel() const override { return 30; }
    void ObtainHandles() override { ++handleRequests; }
    void Vibrate(long long milliseconds) override { pulses.push_back(milliseconds); }
    void Vibrate(const std::vector<long long>& /*pattern*/, int /*repeat*/) override {}
    void VibrateDefault() override {}
    void Cancel() override {}
    bool HasVibrator() override { return true; }

    std::vector<long long> pulses;
    int handleRequests = 0;
};

// Installs a PulseRecorder and starts from fresh haptics and counters; puts everything back after.
class HapticsGuard {
  public:
    HapticsGuard() : device(std::make_shared<PulseRecorder>()) {
        Haptics::Install(device);
        Vibration::ResetForTests();
        FxStats::Reset();
    }
    ~HapticsGuard() {
        Haptics::Install(nullptr);
        Vibration::ResetForTests();
        Time::SetTimeScale(1.0f);
    }
    HapticsGuard(const HapticsGuard&) = delete;
    HapticsGuard& operator=(const HapticsGuard&) = delete;

    std::shared_ptr<PulseRecorder> device;
};

class FxSceneTest : public testing::Test, protected test_support::InlineScene {
  protected:
    FxSceneTest() : InlineScene("fx.json") {}
    void SetUp() override {
        RegisterPlatformComponents();
        RegisterGameComponents();
        _previousHandler = SetAssertHandler(ThrowingAssertHandler);
    }
    void TearDown() override {
        engine.reset();
        SetAssertHandler(_previousHandler);
    }

    void Step(int frames = 1, double frameTime = 1.0 / 60.0) {
        for (int i = 0; i < frames; ++i) {
            engine->Step(frameTime);
        }
    }

    HapticsGuard haptics;

  private:
    AssertHandler _previousHandler;
};

}  // namespace volley::fxtest
