#pragma once
// Reads a WAV file with SDL and converts it to mono float samples at a given rate (channels averaged),
// for the clip bank (clip_bank.h). Any thread; needs no SDL subsystem.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace volley {

// nullopt, with SDL's reason in `error`, for a file that is missing or not a WAV SDL can read.
std::optional<std::vector<float>> LoadWavMono(const std::filesystem::path& file, int sampleRate,
                                              std::string& error);

}  // namespace volley
