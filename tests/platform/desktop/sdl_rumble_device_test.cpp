// Controller rumble on the desktop, against SDL's virtual game controller: the vibration facade's pulse
// becomes a rumble of the same length, a pattern rumbles for each on-time, the switch and Cancel are
// honoured, and without a controller nothing is reached.
#include "platform/desktop/sdl_rumble_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/services/haptics/haptics.h"
#include "platform/services/haptics/vibration.h"

namespace volley {
namespace {

struct Rumble {
    Uint16 low = 0;
    Uint16 high = 0;
    Uint32 ticks = 0;
};

// What the virtual controller's motors were told, from whichever thread told them.
struct Motors {
    std::mutex mutex;
    std::vector<Rumble> calls;

    static int SDLCALL Record(void* self, Uint16 low, Uint16 high) {
        auto& motors = *static_cast<Motors*>(self);
        std::lock_guard lock(motors.mutex);
        motors.calls.push_back({low, high, SDL_GetTicks()});
        return 0;
    }
    std::vector<Rumble> Calls() {
        std::lock_guard lock(mutex);
        return calls;
    }
};

class SdlRumbleDeviceTest : public testing::Test {
  protected:
    void SetUp() override {
        Vibration::ResetForTests();
        device = std::make_shared<SdlRumbleDevice>();
        Haptics::Install(device);
    }
    void TearDown() override {
        Haptics::Install(nullptr);
        Vibration::ResetForTests();
        if (virtualIndex >= 0) {
            device.reset();
            SDL_JoystickDetachVirtual(virtualIndex);
        }
    }
    void AttachController() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        desc.userdata = &motors;
        desc.Rumble = &Motors::Record;
        virtualIndex = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(virtualIndex, 0) << SDL_GetError();
        device->OnControllerAdded(virtualIndex);
        ASSERT_NE(device->controller(), nullptr) << "the virtual pad is a game controller that can rumble";
    }
    // Lets SDL run its controller updates (which end a rumble when its time is up) until `done` holds.
    template <class Done>
    void PumpUntil(Done done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < giveUp) {
            SDL_GameControllerUpdate();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(done());
    }

    std::shared_ptr<SdlRumbleDevice> device;
    Motors motors;
    int virtualIndex = -1;
};

TEST_F(SdlRumbleDeviceTest, WithoutAControllerNothingIsReached) {
    if (device->controller() != nullptr) {
        GTEST_SKIP() << "a real controller is attached";
    }
    EXPECT_FALSE(device->IsMobile());
    EXPECT_FALSE(Vibration::HasVibrator());
    Vibration::Vibrate(15);
    Vibration::VibrateNope();
    Vibration::Cancel();
}

TEST_F(SdlRumbleDeviceTest, APulseRumblesForItsLength) {
    AttachController();
    EXPECT_TRUE(Vibration::HasVibrator());
    const Uint32 start = SDL_GetTicks();
    Vibration::Vibrate(40);
    ASSERT_EQ(motors.Calls().size(), 1u);
    EXPECT_EQ(motors.Calls()[0].low, SdlRumbleDevice::Strength);
    EXPECT_EQ(motors.Calls()[0].high, SdlRumbleDevice::Strength);
    PumpUntil([&] { return motors.Calls().size() >= 2; });
    const Rumble stop = motors.Calls()[1];
    EXPECT_EQ(stop.low, 0);
    EXPECT_EQ(stop.high, 0);
    EXPECT_GE(stop.ticks - start, 40u) << "not before its length";
}

TEST_F(SdlRumbleDeviceTest, TheSwitchAndCancelAreHonoured) {
    AttachController();
    Vibration::SetActivVibro(false);
    Vibration::Vibrate(15);
    EXPECT_TRUE(motors.Calls().empty());
    Vibration::SetActivVibro(true);
    Vibration::Vibrate(5000);
    Vibration::Cancel();
    ASSERT_EQ(motors.Calls().size(), 2u);
    EXPECT_EQ(motors.Calls()[1].low, 0) << "stopped at once";
}

TEST_F(SdlRumbleDeviceTest, APatternRumblesForEachOnTime) {
    AttachController();
    Vibration::Vibrate({0, 30, 40, 30}, -1);
    // Two rumbles, the second after the first one's on-time and the pause; each stops when its time is up.
    PumpUntil([&] {
        int starts = 0;
        for (const Rumble& r : motors.Calls()) {
            starts += r.low != 0 ? 1 : 0;
        }
        return starts == 2 && motors.Calls().back().low == 0;
    });
    std::vector<Uint32> starts;
    for (const Rumble& r : motors.Calls()) {
        if (r.low != 0) {
            starts.push_back(r.ticks);
        }
    }
    EXPECT_GE(starts[1] - starts[0], 70u);
}

}  // namespace
}  // namespace volley
