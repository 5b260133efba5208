// The vibration facade over the desktop device and the Android bridge: switch, cancel, API levels, Init.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/services/haptics/android_haptics_bridge.h"
#include "platform/services/haptics/haptics.h"
#include "platform/services/haptics/vibration.h"
#include "platform/services/platform_info.h"

namespace volley {
namespace {

using Calls = std::vector<std::string>;

// The installed device, the state of Vibration and the current platform are static and shared by
// all tests in the process, so TearDown puts each of them back.
class HapticsTest : public testing::Test {
  protected:
    void TearDown() override {
        Haptics::Install(nullptr);
        Vibration::ResetForTests();
        Platform::SetCurrent(RuntimePlatform::LinuxPlayer);
    }
    // The local pointer ends with this function, so the returned reference relies on the one
    // handed to Haptics::Install. Treat it as invalid once another bridge is installed.
    AndroidHapticsBridge& Android(const std::string& os) {
        auto bridge = std::make_shared<AndroidHapticsBridge>(os);
        Haptics::Install(bridge);
        // Forgets an earlier Init, so that the handles are fetched again from the new bridge.
        Vibration::ResetForTests();
        return *bridge;
    }
};

TEST_F(HapticsTest, ApiLevelIsTheNumberAfterTheMarker) {
    struct Case {
        const char* os;
        int level;
    };
    // The number may have one, two or three digits and ends at the first character that is no
    // digit. A missing marker, or one without a digit right behind it, gives 0.
    for (const Case c :
         {Case{"Android OS 8.0.0 / API-26 (OPR6.170623.013/4283548)", 26},
          Case{"Android OS 10 / API-29 (QKQ1.190910.002)", 29}, Case{"Android OS 7.1.1 / API-25", 25},
          Case{"Android OS 2.3 / API-9 (GRJ22)", 9}, Case{"Android OS 99 / API-100 (future)", 100},
          Case{"Android OS 8.0.0", 0}, Case{"API-", 0}, Case{"API-x1", 0}}) {
        EXPECT_EQ(ParseApiLevel(c.os), c.level) << c.os;
    }
}

TEST_F(HapticsTest, PulsesMapToTheCallsOfTheApiLevel) {
    struct Case {
        const char* os;
        Calls pulse;
    };
    // The change comes at 26: level 25 still passes the duration straight to the vibrator, while
    // 26 and above first create an effect and then play it.
    const Case cases[] = {
        {"Android OS 7.1.1 / API-25 (NMF26X)", {"vibrator.vibrate(15)"}},
        {"Android OS 8.0.0 / API-26 (OPR6)",
         {"VibrationEffect.createOneShot(15, -1)", "vibrator.vibrate(effect)"}},
        {"Android OS 12 / API-31 (SP1A)",
         {"VibrationEffect.createOneShot(15, -1)", "vibrator.vibrate(effect)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.os);
        AndroidHapticsBridge& bridge = Android(c.os);
        Vibration::Init();
        // Init records its own calls for fetching the handles; they are dropped so that only those
        // of the pulse are compared.
        bridge.ClearCalls();
        Vibration::Vibrate(15);
        EXPECT_EQ(bridge.calls(), c.pulse);
        EXPECT_EQ(Vibration::AndroidVersion(), ParseApiLevel(c.os));
    }
}

TEST_F(HapticsTest, InitObtainsTheHandlesOnce) {
    AndroidHapticsBridge& bridge = Android("Android OS 8.0.0 / API-26 (OPR6)");
    Vibration::Init();
    Vibration::Init();
    // The lists are compared in order, so this fixes the sequence of the calls as well as their
    // number. The second Init must add nothing.
    EXPECT_EQ(bridge.calls(),
              (Calls{"playerClass.currentActivity", "currentActivity.getSystemService(vibrator)",
                     "currentActivity.getApplicationContext()", "findClass(android.os.VibrationEffect)"}));
    EXPECT_TRUE(Vibration::initialized());

    // Below 26 there is no effect class to find; a first request runs Init itself.
    AndroidHapticsBridge& old = Android("Android OS 7.1.1 / API-25");
    Vibration::Vibrate(5);
    EXPECT_EQ(old.calls(), (Calls{"playerClass.currentActivity", "currentActivity.getSystemService(vibrator)",
                                  "currentActivity.getApplicationContext()", "vibrator.vibrate(5)"}));
}

TEST_F(HapticsTest, SwitchedOffPulsesDoNothingButCancelStillReachesTheDevice) {
    AndroidHapticsBridge& bridge = Android("Android OS 8.0.0 / API-26 (OPR6)");
    Vibration::Init();
    bridge.ClearCalls();
    Vibration::SetActivVibro(false);
    Vibration::Vibrate(15);
    Vibration::VibratePop();
    Vibration::VibrateNope();
    Vibration::Vibrate();
    EXPECT_TRUE(bridge.calls().empty());
    // Cancel does not look at the switch, so a vibration that was running when it was turned off
    // can still be stopped.
    Vibration::Cancel();
    EXPECT_EQ(bridge.calls(), (Calls{"vibrator.cancel()"}));

    Vibration::SetActivVibro(true);
    bridge.ClearCalls();
    Vibration::VibratePeek();
    Vibration::VibrateNope();
    // The pattern alternates between waiting and vibrating in milliseconds, starting with a wait:
    // 0 off, 50 on, 50 off, 50 on. The -1 after it is Android's value for no repeat.
    EXPECT_EQ(bridge.calls(),
              (Calls{"VibrationEffect.createOneShot(100, -1)", "vibrator.vibrate(effect)",
                     "VibrationEffect.createWaveform([0, 50, 50, 50], -1)", "vibrator.vibrate(effect)"}));
    bridge.ClearCalls();
    // Only the text of the system changes, with no new Init. The same request then goes out in the
    // older form, so the level may not be kept from Init.
    bridge.SetOperatingSystem("Android OS 7.1.1 / API-25");
    Vibration::VibrateNope();
    EXPECT_EQ(bridge.calls(), (Calls{"vibrator.vibrate([0, 50, 50, 50], -1)"})) << "the level is read afresh";
    EXPECT_TRUE(Vibration::HasVibrator());
}

TEST_F(HapticsTest, DefaultDeviceFollowsThePlatform) {
    // Without an installed device, Haptics::Device() picks a default by the current platform.
    Haptics::Install(nullptr);
    EXPECT_FALSE(Haptics::Device().IsMobile());
    Vibration::Init();
    Vibration::Vibrate(15);
    EXPECT_FALSE(Vibration::HasVibrator());
    // Zero is also what ParseApiLevel gives for a text without a level, so callers can treat both
    // as no known Android version.
    EXPECT_EQ(Vibration::AndroidVersion(), 0);
    EXPECT_TRUE(Vibration::initialized()) << "also where nothing is mobile";

    // The default follows the platform at once, with no new Install between the changes. Only
    // Android counts as mobile among the platforms tried here; the iPhone gets a device that does
    // not.
    Platform::SetCurrent(RuntimePlatform::Android);
    EXPECT_TRUE(Haptics::Device().IsMobile());
    Platform::SetCurrent(RuntimePlatform::IPhonePlayer);
    EXPECT_FALSE(Haptics::Device().IsMobile());
}

}  // namespace
}  // namespace volley
