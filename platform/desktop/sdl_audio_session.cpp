/*
 * Ties sound and rumble to the lifetime of one object: the constructor installs both devices, the
 * destructor takes them out again, and controller events in between go to the rumble device.
 */
#include "platform/desktop/sdl_audio_session.h"

#include "platform/audio/audio_output.h"
#include "platform/core/log.h"
#include "platform/services/haptics/haptics.h"

namespace volley {

SdlAudioSession::SdlAudioSession(const std::filesystem::path& dataFolder)
    : _rumble(std::make_shared<SdlRumbleDevice>()) {
    std::string error;
    _audio = SdlAudioOutput::Open(dataFolder, error);
    if (_audio) {
        AudioOutput::Install(_audio);
    } else {
        Debug::LogWarning("No sound: " + error);
    }
    Haptics::Install(_rumble);
}

SdlAudioSession::~SdlAudioSession() {
    // Both are uninstalled here, before the member pointers let go of the devices.
    Haptics::Install(nullptr);
    if (_audio) {
        AudioOutput::Install(nullptr);
    }
}

void SdlAudioSession::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // `which` is a device index here, but a joystick instance id on removal.
            _rumble->OnControllerAdded(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            _rumble->OnControllerRemoved(event.cdevice.which);
            break;
        default:
            break;
    }
}

void SdlAudioSession::Preload() {
    if (_audio) {
        _audio->Preload();
    }
}

}  // namespace volley
