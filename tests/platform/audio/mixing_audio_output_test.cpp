// The mixing output between the game's calls and the device's buffers: what a source plays is what is
// rendered, a mixer change reaches a voice already playing, Stop by handle, a full queue refuses instead
// of blocking, and where a clip's samples come from.
#include "platform/audio/mixing_audio_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_synth.h"
#include "platform/register_platform_components.h"
#include "support/inline_scene.h"

namespace volley {
namespace {

constexpr int Rate = 48000;
constexpr int Channels = 2;

// Puts a real mixing output behind a scene with one source. No device pulls the sound: time
// advances for the output only when a test calls Render, which makes every sample predictable.
class MixingAudioOutputTest : public testing::Test, protected test_support::InlineScene {
  protected:
    MixingAudioOutputTest() : InlineScene("mixing.json") {}
    void SetUp() override {
        RegisterPlatformComponents();
        // The clips of this scene name a synth sound and no file, so the folder need not exist.
        output = std::make_shared<MixingAudioOutput>(Rate, Channels, "/nowhere");
        AudioOutput::Install(output);
        Load(R"({
          "assets": {"clips": {"Mixing.Tick": {"length": 0.12, "synth": "tick"},
                               "Mixing.Boom": {"length": 0.8, "synth": "boom"}},
                     "mixers": {"Mixing.Mixer": {"SFXVolume": 0, "MusicVolume": 0}}},
          "objects": [{"name": "Fx", "components": [{"type": "AudioSource", "volume": 0.5,
                        "mixer": "Mixing.Mixer", "mixerParameter": "SFXVolume"}]}]})");
        mixer = AudioMixerLibrary::Instance().Find("Mixing.Mixer");
        // Loading does not reset a mixer that already exists, and the first test leaves it at -80
        // dB, so each test starts by setting 0 dB itself.
        mixer->SetFloat("SFXVolume", 0.0f);
    }
    void TearDown() override {
        // The scene is torn down while the output it plays into is still installed.
        engine.reset();
        AudioOutput::Install(nullptr);
    }
    const AudioClip& Clip(const char* name) { return *AudioClipLibrary::Instance().Find(name); }
    // The left channel of the next `frames` frames.
    std::vector<float> Render(std::size_t frames) {
        // The output writes interleaved frames, so the buffer holds frames * Channels values and
        // the left channel is every second one. Each call continues where the previous one
        // stopped.
        std::vector<float> out(frames * Channels);
        output->Render(out.data(), frames);
        std::vector<float> left(frames);
        for (std::size_t f = 0; f < frames; ++f) {
            left[f] = out[f * Channels];
        }
        return left;
    }

    std::shared_ptr<MixingAudioOutput> output;
    AudioMixer* mixer = nullptr;
};

TEST_F(MixingAudioOutputTest, ASourcesOneShotRendersItsClipAtItsGainAndTheMixersLiveGain) {
    const AudioClip& boom = Clip("Mixing.Boom");
    const std::vector<float>& samples = output->Samples(boom);
    ASSERT_EQ(samples.size(), ClipFrames(0.8f, Rate));
    const VoiceHandle voice = Get<AudioSource>("/Fx").PlayOneShot(&boom);
    EXPECT_TRUE(voice);

    const std::vector<float> first = Render(10000);
    // The first 200 frames are left out, as are 1000 after the mixer change below, so the level
    // has time to settle before exact values are required.
    for (std::size_t i = 200; i < first.size(); ++i) {
        ASSERT_NEAR(first[i], samples[i] * 0.5f, 1e-6f) << i;
    }
    // -40 dB: the slider at its middle. The voice that plays follows it.
    mixer->SetFloat("SFXVolume", -40.0f);
    const std::vector<float> second = Render(10000);
    for (std::size_t i = 1000; i < second.size(); ++i) {
        // The voice is 10000 frames into the clip by now, hence the offset. The factors are the
        // source's volume of 0.5 and -40 dB, which is 10^(-40/20) = 0.01.
        ASSERT_NEAR(second[i], samples[10000 + i] * 0.5f * 0.01f, 1e-6f) << i;
    }
    mixer->SetFloat("SFXVolume", -80.0f);
    const std::vector<float> third = Render(10000);
    EXPECT_EQ(third.back(), 0.0f) << "-80 dB is silence";
    // Silence does not end a voice: 30000 of the clip's 38400 frames have passed, so it is still
    // running.
    EXPECT_EQ(output->activeVoices(), 1);

    Get<AudioSource>("/Fx").Stop(voice);
    // The stop is carried out while rendering, so a further block is needed before the voice is
    // gone. At 31000 frames the clip has not run out, so only the stop can have ended it.
    Render(1000);
    EXPECT_EQ(output->activeVoices(), 0);
    EXPECT_EQ(output->framesRendered(), 31000u);
}

TEST_F(MixingAudioOutputTest, AFullQueueRefusesPlaysAndStopsWithoutWaiting) {
    const AudioClip& tick = Clip("Mixing.Tick");
    std::size_t taken = 0;
    // Nothing renders during this loop, so nothing empties the queue. The factor of 4 only guards
    // against an endless loop should no call ever be refused.
    while (taken < 4 * AudioCommandQueue::Capacity && output->Play(tick, 1.0f, NoAudioGroup, 1.0f)) {
        ++taken;
    }
    EXPECT_GE(taken, AudioCommandQueue::Capacity);
    EXPECT_LT(taken, 4 * AudioCommandQueue::Capacity) << "the queue is bounded";
    // The one refused Play is the call that ended the loop. Stop goes through the same full queue
    // and is refused and counted as well.
    EXPECT_EQ(output->refused(), 1u);
    output->Stop(VoiceHandle(1));
    EXPECT_EQ(output->refused(), 2u);

    // Every Render takes its share; the rest wait in order.
    Render(512);
    EXPECT_EQ(output->activeVoices(), VoiceMixer::MaxVoices);
    // The Render above already took one share without being subtracted, so once at most one share
    // is left in this count, the queue has been emptied.
    while (taken > MixingAudioOutput::MaxCommandsPerRender) {
        Render(512);
        taken -= MixingAudioOutput::MaxCommandsPerRender;
    }
    EXPECT_TRUE(output->Play(tick, 1.0f, NoAudioGroup, 1.0f)) << "room again";
}

TEST_F(MixingAudioOutputTest, ClipSamplesComeFromTheFileTheSoundOrSilenceAndLastTheDeclaredLength) {
    std::vector<std::string> asked;
    ClipBank bank(1000, "/data",
                  [&asked](const std::filesystem::path& file, int rate,
                           std::string& error) -> std::optional<std::vector<float>> {
                      asked.push_back(file.string() + " " + std::to_string(rate));
                      if (file.filename() == "short.wav") {
                          return std::vector<float>(30, 0.25f);
                      }
                      error = "no such file";
                      return std::nullopt;
                  });
    AudioClip fromFile("FromFile");
    fromFile.SetLength(0.1f);
    fromFile.SetFile("audio/short.wav");
    AudioClip fallsBack("FallsBack");
    fallsBack.SetLength(0.05f);
    fallsBack.SetFile("audio/missing.wav");
    fallsBack.SetSynth("chime");
    AudioClip plain("Plain");
    plain.SetLength(0.02f);

    const std::vector<float>& file = *bank.Samples(fromFile);
    ASSERT_EQ(file.size(), 100u) << "padded to the declared length";
    EXPECT_EQ(file[29], 0.25f);
    EXPECT_EQ(file[30], 0.0f);
    // When the file cannot be read, the clip's synth sound takes its place; a clip with neither is
    // silence of its declared length and never reaches the reader.
    EXPECT_EQ(*bank.Samples(fallsBack), SynthesizeClip(SynthSound::Chime, 0.05f, 1000));
    EXPECT_EQ(*bank.Samples(plain), std::vector<float>(20, 0.0f));
    EXPECT_EQ(asked,
              (std::vector<std::string>{"/data/audio/short.wav 1000", "/data/audio/missing.wav 1000"}));

    // Made once; a changed clip gets new samples while the old ones stay for a voice that plays them.
    const std::vector<float>* before = bank.Samples(fromFile);
    // The same address and an unchanged count of reads show that the samples were kept, not made
    // again.
    EXPECT_EQ(bank.Samples(fromFile), before);
    EXPECT_EQ(asked.size(), 2u);
    fromFile.SetLength(0.01f);
    EXPECT_EQ(bank.Samples(fromFile)->size(), 10u) << "cut to the declared length";
    // The earlier vector must remain valid at its old size, because a voice may still be reading
    // from it after the clip has changed.
    EXPECT_EQ(before->size(), 100u);
}

}  // namespace
}  // namespace volley
