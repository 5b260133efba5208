#include "platform/services/haptics/haptics.h"

#include "platform/services/haptics/android_haptics_bridge.h"
#include "platform/services/platform_info.h"

namespace volley::Haptics {
namespace {

std::shared_ptr<IHapticsDevice>& Installed() {
    static std::shared_ptr<IHapticsDevice> device;
    return device;
}

}  // namespace

IHapticsDevice& Device() {
    if (Installed()) {
        return *Installed();
    }
    if (Platform::Current() == RuntimePlatform::Android) {
        // No bridge reports the operating system in this build, so the level reads as 0 and the plain
        // vibrate call is used.
        static AndroidHapticsBridge android{""};
        return android;
    }
    static DesktopHapticsDevice desktop;
    return desktop;
}

void Install(std::shared_ptr<IHapticsDevice> device) {
    Installed() = std::move(device);
}

}  // namespace volley::Haptics
