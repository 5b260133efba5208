/*
 * Loads a WAV through SDL and converts it in one pass to mono 32-bit float at the wanted rate. The
 * bytes are copied out of SDL's buffer, which is then freed, before the conversion runs.
 */
#include "platform/desktop/sdl_audio_wav.h"

#include <SDL.h>

#include <cstring>

namespace volley {

std::optional<std::vector<float>> LoadWavMono(const std::filesystem::path& file, int sampleRate,
                                              std::string& error) {
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (SDL_LoadWAV(file.string().c_str(), &spec, &data, &bytes) == nullptr) {
        error = SDL_GetError();
        return std::nullopt;
    }
    // A sound effect is a few seconds; a file far beyond that is refused rather than converted.
    constexpr Uint32 MaxBytes = 64u << 20;
    if (bytes > MaxBytes) {
        error = "the file holds more than 64 MiB of samples";
        SDL_FreeWAV(data);
        return std::nullopt;
    }
    SDL_AudioCVT convert{};
    if (SDL_BuildAudioCVT(&convert, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, sampleRate) < 0) {
        error = SDL_GetError();
        SDL_FreeWAV(data);
        return std::nullopt;
    }
    // SDL converts in place in a buffer len_mult times the input.
    std::vector<Uint8> buffer(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(convert.len_mult));
    std::memcpy(buffer.data(), data, bytes);
    SDL_FreeWAV(data);
    convert.buf = buffer.data();
    // The 64 MiB cap keeps the byte count within SDL's int length.
    convert.len = static_cast<int>(bytes);
    if (convert.needed != 0 && SDL_ConvertAudio(&convert) != 0) {
        error = SDL_GetError();
        return std::nullopt;
    }
    // len_cvt is the size after conversion: one second of 16-bit stereo at 44100 Hz is 176400
    // bytes in and, as mono float at 48000 Hz, about 192000 out, or 48000 samples. With no
    // conversion needed the input size counts.
    const std::size_t converted = convert.needed != 0 ? static_cast<std::size_t>(convert.len_cvt) : bytes;
    std::vector<float> samples(converted / sizeof(float));
    std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(float));
    return samples;
}

}  // namespace volley
