/*
 * Plays the engine's sounds through an SDL audio device. Open starts SDL's audio, opens the device
 * paused, builds the mix for the format obtained and only then starts playback. From there SDL
 * calls Callback whenever it needs samples, and Callback has the mix render them, while Play, Stop
 * and SetGroupGain act on that same mix.
 */
#include "platform/desktop/sdl_audio_output.h"

#include "platform/desktop/alsa_messages.h"
#include "platform/desktop/sdl_audio_wav.h"

namespace volley {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(const std::filesystem::path& dataFolder,
                                                     std::string& error) {
    RouteAlsaMessagesToTheLog();  // before SDL looks for a device: the library speaks while it searches
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput());
    SDL_AudioSpec wanted{};
    wanted.freq = WantedRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = WantedChannels;
    wanted.samples = WantedFrames;
    wanted.callback = &SdlAudioOutput::Callback;
    // SDL keeps this raw pointer, so the object must stay at its address while the device is open;
    // moving the unique_ptr does not move it.
    wanted.userdata = output.get();
    SDL_AudioSpec obtained{};
    // Only the rate and buffer size may differ from the request. SDL converts the sample format
    // and channels itself, so Callback can rely on floats.
    output->_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (output->_device == 0) {
        error = std::string("SDL audio device: ") + SDL_GetError();
        // The destructor does nothing while _device is 0, so the subsystem is released here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    output->_framesPerCallback = obtained.samples;
    // The callback does not run before the device is unpaused, so the mix is in place before it is read.
    output->_mix =
        std::make_unique<MixingAudioOutput>(obtained.freq, obtained.channels, dataFolder, &LoadWavMono);
    output->_mix->Preload();
    SDL_PauseAudioDevice(output->_device, 0);
    return output;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (_device != 0) {
        // Closing waits for a running callback to finish, and _mix is destroyed only after this
        // body, so Callback cannot reach a mix that is gone.
        SDL_CloseAudioDevice(_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SDLCALL SdlAudioOutput::Callback(void* self, Uint8* stream, int bytes) {
    auto& output = *static_cast<SdlAudioOutput*>(self);
    // SDL counts bytes, the mix counts frames of one sample per channel: with 2 channels a frame
    // is 8 bytes, so 4096 bytes are 512 frames.
    const auto frameBytes = static_cast<std::size_t>(output._mix->channels()) * sizeof(float);
    output._mix->Render(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / frameBytes);
}

VoiceHandle SdlAudioOutput::Play(const AudioClip& clip, float gain, AudioGroup group, float rate) {
    return _mix->Play(clip, gain, group, rate);
}

void SdlAudioOutput::Stop(VoiceHandle voice) {
    _mix->Stop(voice);
}

void SdlAudioOutput::SetGroupGain(AudioGroup group, float gain) {
    _mix->SetGroupGain(group, gain);
}

}  // namespace volley
