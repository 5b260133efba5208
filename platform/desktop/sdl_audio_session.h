#pragma once
// The desktop's sound and controller rumble for one run of the window game: opens the SDL audio output
// and the rumble device and installs them as the game's audio output and haptics device; when it goes,
// the silent output and the platform's default haptics device are back. Without an audio device the
// game runs silent (the reason is logged once); without a controller the rumble does nothing.
//
// The window's event pump hands every event to HandleEvent (controllers that come and go); the runner
// calls Preload once the scene is loaded, so that no clip is made during play. Main thread only.
#include <SDL.h>

#include <filesystem>
#include <memory>

#include "platform/desktop/sdl_audio_output.h"
#include "platform/desktop/sdl_rumble_device.h"

namespace volley {

class SdlAudioSession {
  public:
    // `dataFolder`: where clip files are found (the installed data folder).
    explicit SdlAudioSession(const std::filesystem::path& dataFolder);
    ~SdlAudioSession();
    SdlAudioSession(const SdlAudioSession&) = delete;
    SdlAudioSession& operator=(const SdlAudioSession&) = delete;

    void HandleEvent(const SDL_Event& event);
    void Preload();

    // nullptr when no audio device could be opened.
    SdlAudioOutput* audio() const { return _audio.get(); }
    SdlRumbleDevice& rumble() const { return *_rumble; }

  private:
    std::shared_ptr<SdlAudioOutput> _audio;
    std::shared_ptr<SdlRumbleDevice> _rumble;
};

}  // namespace volley
