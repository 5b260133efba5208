#pragma once
// The samples of the clips an output plays, made once per clip at the output's sample rate: read from
// the clip's WAV file when it names one (through the loader the device back end gives, relative to the
// data folder), else made by the synthesiser when the clip names a sound, else silence. However they are
// made, they last exactly the clip's declared length (cut, or padded with silence), since game code
// times against that length.
//
// A clip whose length, file or sound changes (a scene reload) gets new samples; the old ones are kept,
// like every buffer the bank ever made, until the bank goes, because a voice on the device's thread may
// still be playing them. A file that cannot be read is reported once in the log and the clip falls back
// to its sound or silence. Main thread only.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace volley {

class AudioClip;

// Reads a sound file as mono samples at `sampleRate`; nullopt with a reason in `error` when it cannot.
using ClipFileLoader = std::function<std::optional<std::vector<float>>(const std::filesystem::path& file,
                                                                       int sampleRate, std::string& error)>;

class ClipBank {
  public:
    // Without a loader, files are never read.
    ClipBank(int sampleRate, std::filesystem::path dataFolder, ClipFileLoader loader = {});

    // The clip's samples; the pointer stays valid as long as the bank.
    const std::vector<float>* Samples(const AudioClip& clip);

    int sampleRate() const { return _sampleRate; }
    const std::filesystem::path& dataFolder() const { return _dataFolder; }

  private:
    struct Entry {
        float length = 0.0f;
        std::string file;
        std::string synth;
        const std::vector<float>* samples = nullptr;
    };
    std::vector<float> Make(const AudioClip& clip);

    int _sampleRate;
    std::filesystem::path _dataFolder;
    ClipFileLoader _loader;
    std::unordered_map<const AudioClip*, Entry> _entries;
    std::vector<std::unique_ptr<const std::vector<float>>> _buffers;
};

}  // namespace volley
