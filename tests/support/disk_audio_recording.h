#pragma once
// The SDL audio output on SDL's disk driver, which writes what the device plays to a file, for tests
// that check the samples a game's sounds leave.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/sdl_audio_output.h"

namespace volley::test_support {

class DiskAudioRecording {
  public:
    // Opens the output writing to `folder`/out.raw, with `folder` as its data folder.
    explicit DiskAudioRecording(const std::filesystem::path& folder) : _file(folder / "out.raw") {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", _file.c_str(), 1);
        std::string error;
        output = SdlAudioOutput::Open(folder, error);
        if (!output) {
            ADD_FAILURE() << error;
        }
    }

    // Waits until the device has rendered `frames` frames.
    void WaitFor(std::uint64_t frames) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (output->framesRendered() < frames && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_GE(output->framesRendered(), frames) << "the device stalled";
    }
    std::uint64_t callback() const { return static_cast<std::uint64_t>(output->framesPerCallback()); }

    // Closes the device (the shared pointer must be its last holder) and reads the left channel of what
    // it wrote.
    std::vector<float> Recorded() {
        const int channels = output->channels();
        output.reset();
        return LeftChannel(_file, channels);
    }

    // The left channel of a file the disk driver wrote with `channels` float channels.
    static std::vector<float> LeftChannel(const std::filesystem::path& file, int channels) {
        std::ifstream in(file, std::ios::binary);
        std::vector<float> left;
        std::vector<float> frame(static_cast<std::size_t>(channels));
        while (in.read(reinterpret_cast<char*>(frame.data()),
                       static_cast<std::streamsize>(frame.size() * sizeof(float)))) {
            left.push_back(frame[0]);
        }
        return left;
    }

    // The frame of `recorded` from which `expected` x `gain` is there (to 1e-6, beyond `fade` frames at
    // either end of it), searched from `from` to `to`; -1 when nowhere.
    static long FindClip(const std::vector<float>& recorded, const std::vector<float>& expected, float gain,
                         std::size_t from, std::size_t to, std::size_t fade) {
        for (std::size_t start = from; start <= to && start + expected.size() <= recorded.size(); ++start) {
            bool matches = true;
            for (std::size_t i = fade; i + fade < expected.size() && matches; ++i) {
                matches = std::fabs(recorded[start + i] - expected[i] * gain) < 1e-6f;
            }
            if (matches) {
                return static_cast<long>(start);
            }
        }
        return -1;
    }

    std::shared_ptr<SdlAudioOutput> output;

  private:
    std::filesystem::path _file;
};

}  // namespace volley::test_support
