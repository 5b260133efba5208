#pragma once
// The haptics device the game uses. Unless one was installed, it follows Platform::Current() at each
// call: an Android bridge on Android, the desktop device (no vibrator) everywhere else. Tests install a
// recording device. Main thread only.
#include <memory>

#include "platform/services/haptics/haptics_device.h"

namespace volley::Haptics {

IHapticsDevice& Device();
// Installs a device; nullptr goes back to the platform's default.
void Install(std::shared_ptr<IHapticsDevice> device);

}  // namespace volley::Haptics
