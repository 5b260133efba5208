// The SDL output on SDL's disk driver, which writes what the device plays to a file: a hit is there, at
// its clip's samples times the sound-effect volume, within a callback of when it was played; a volume
// change reaches a voice already playing; a WAV clip is read from the data folder.
#include "platform/desktop/sdl_audio_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/clip_synth.h"
#include "platform/desktop/sdl_audio_wav.h"
#include "support/disk_audio_recording.h"
#include "support/temp_data_folders.h"

namespace volley {
namespace {

class SdlAudioOutputTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(output, nullptr);
        mixer = AudioMixerLibrary::Instance().Add("SdlTest.Mixer");
        mixer->Expose("SFXVolume", 0.0f);
        group = mixer->Group("SFXVolume");
    }
    void WaitFor(std::uint64_t frames) { recording.WaitFor(frames); }
    std::vector<float> Recorded() { return recording.Recorded(); }
    static long FindClip(const std::vector<float>& recorded, const std::vector<float>& expected, float gain,
                         std::size_t from, std::size_t to, std::size_t fade) {
        return test_support::DiskAudioRecording::FindClip(recorded, expected, gain, from, to, fade);
    }

    test_support::TempDataFolders folders{"volley-sdl-audio"};
    test_support::DiskAudioRecording recording{folders.root()};
    std::shared_ptr<SdlAudioOutput>& output = recording.output;
    AudioMixer* mixer = nullptr;
    AudioGroup group = NoAudioGroup;
};

TEST_F(SdlAudioOutputTest, AHitIsWrittenAtTheEffectsVolumeWithinACallbackOfItsPlay) {
    AudioClip hit("SdlTest.Hit");
    hit.SetLength(0.12f);
    hit.SetSynth("tick");
    output->SetGroupGain(group, AudioMixer::GainOfDecibels(-80.0f + 80.0f * 0.75f));  // the slider at 3/4
    const std::vector<float> samples = output->mix().Samples(hit);  // a copy: the output closes first
    ASSERT_EQ(samples.size(), ClipFrames(0.12f, output->sampleRate()));

    const auto callback = static_cast<std::uint64_t>(output->framesPerCallback());
    WaitFor(3 * callback);  // running
    const std::uint64_t before = output->framesRendered();
    EXPECT_TRUE(output->Play(hit, 0.8f, group, 1.0f));
    // The Render under way when the play was queued may have begun before it; the next one takes it.
    const std::uint64_t latest = output->framesRendered() + callback;
    WaitFor(latest + samples.size() + 3 * callback);
    const std::vector<float> recorded = Recorded();

    const std::size_t fade = static_cast<std::size_t>(VoiceMixer::FadeSeconds * 48000) + 1;
    const long start = FindClip(recorded, samples, 0.8f * 0.1f, before, latest, fade);
    ASSERT_GE(start, 0)
        << "the hit at 0.8 x -20 dB, starting within a callback of the frames already rendered";
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        if (i < static_cast<std::size_t>(start) || i >= start + samples.size()) {
            ASSERT_EQ(recorded[i], 0.0f) << "silence around the hit, frame " << i;
        }
    }
}

TEST_F(SdlAudioOutputTest, AVolumeChangeReachesTheVoiceThatIsPlaying) {
    AudioClip boom("SdlTest.Boom");
    boom.SetLength(0.8f);
    boom.SetSynth("boom");
    const std::vector<float> samples = output->mix().Samples(boom);  // a copy: the output closes first
    const auto callback = static_cast<std::uint64_t>(output->framesPerCallback());
    WaitFor(2 * callback);
    const std::uint64_t before = output->framesRendered();
    output->Play(boom, 1.0f, group, 1.0f);
    const std::uint64_t latest = output->framesRendered() + callback;
    WaitFor(latest + samples.size() / 4);
    output->SetGroupGain(group, 0.01f);
    const std::uint64_t changed = output->framesRendered();
    WaitFor(latest + samples.size() + 3 * callback);
    const std::vector<float> recorded = Recorded();

    const long start = FindClip(recorded, std::vector<float>(samples.begin(), samples.begin() + 2000), 1.0f,
                                before, latest, 200);
    ASSERT_GE(start, 0);
    // From a callback after the change (and its glide) on, the same voice sounds at the new gain.
    const std::size_t settled = changed + 2 * callback + 1000 - static_cast<std::size_t>(start);
    for (std::size_t i = settled; i + 1000 < samples.size(); ++i) {
        ASSERT_NEAR(recorded[start + i], samples[i] * 0.01f, 1e-6f) << i;
    }
}

// A 16-bit stereo WAV at 24 kHz: a left channel of `left` and a right of `right`.
void WriteWav(const std::filesystem::path& file, std::int16_t left, std::int16_t right, int frames) {
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t bytes = static_cast<std::uint32_t>(frames) * 4;
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(24000);
    u32(24000 * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (int i = 0; i < frames; ++i) {
        u16(static_cast<std::uint16_t>(left));
        u16(static_cast<std::uint16_t>(right));
    }
}

TEST_F(SdlAudioOutputTest, AWavClipIsReadFromTheDataFolderAsMonoAtTheOutputsRate) {
    std::filesystem::create_directories(folders.root() / "audio");
    WriteWav(folders.root() / "audio" / "pop.wav", 16384, 0, 2400);  // 0.1 s: 0.5 left, silent right
    AudioClip pop("SdlTest.Pop");
    pop.SetLength(0.2f);
    pop.SetFile("audio/pop.wav");
    const std::vector<float>& samples = output->mix().Samples(pop);
    ASSERT_EQ(samples.size(), ClipFrames(0.2f, output->sampleRate()));
    EXPECT_NEAR(samples[samples.size() / 4], 0.25f, 1e-3f) << "the channels averaged";
    EXPECT_EQ(samples.back(), 0.0f) << "padded to the declared length";

    std::string error;
    EXPECT_FALSE(LoadWavMono(folders.root() / "audio" / "none.wav", 48000, error));
    EXPECT_FALSE(error.empty());
    std::ofstream(folders.root() / "audio" / "text.wav") << "not a sound";
    EXPECT_FALSE(LoadWavMono(folders.root() / "audio" / "text.wav", 48000, error));
}

}  // namespace
}  // namespace volley
