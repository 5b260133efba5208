// Clips and mixers from the scene description, and what an audio source plays through its mixer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/audio_source.h"
#include "platform/register_platform_components.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/time.h"

namespace volley {
namespace {

// Records each voice with the gain it would sound at when it starts: its own times its group's.
class RecordingOutput : public SilentAudioOutput {
  public:
    // The group's gain is read at the moment of the call, so a later mixer change does not alter a
    // number already recorded.
    VoiceHandle Play(const AudioClip& clip, float gain, AudioGroup group, float rate) override {
        gains.push_back(gain * GroupGain(group));
        return SilentAudioOutput::Play(clip, gain, group, rate);
    }
    std::vector<float> gains;
};

// Gives each test a fresh recording output and an engine built from scene text. The clip and mixer
// libraries and the time scale are not owned by the fixture, so a test that changes a mixer value
// has to set it back itself.
class AudioTest : public testing::Test {
  protected:
    void SetUp() override {
        RegisterPlatformComponents();
        output = std::make_shared<RecordingOutput>();
        // Installed before any test loads a scene, so whatever the sources play reaches this
        // recorder. The fixture keeps its own shared pointer in order to read the gains.
        AudioOutput::Install(output);
    }
    void TearDown() override {
        // The engine goes first, so that its teardown still finds the output installed.
        engine.reset();
        AudioOutput::Install(nullptr);
        // The time scale is static and would carry over into the next test.
        Time::SetTimeScale(1.0f);
    }
    void Load(const std::string& json) {
        // The text is captured by value, so the loader stays usable after Load has returned, for
        // instance when a test requests a reload.
        engine = std::make_unique<Engine>([json] { return LoadSceneText(json, "audio.json"); });
        engine->Start();
        engine->Step(1.0 / 60.0);
    }
    AudioSource& Source(const std::string& path) {
        // Nothing is checked for null, so the path must name an object that has an AudioSource.
        return *engine->scene().Find(path)->GetComponent<AudioSource>();
    }

    std::shared_ptr<RecordingOutput> output;
    std::unique_ptr<Engine> engine;
};

constexpr const char* SceneText = R"({
  "assets": {"clips": {"AudioTest.Hit": {"length": 0.12}, "AudioTest.Boom": {"length": 0.8, "file": "boom.wav"}},
             "mixers": {"AudioTest.Mixer": {"SFXVolume": 0, "MusicVolume": -20}}},
  "objects": [
    {"name": "Fx", "components": [{"type": "AudioSource", "volume": 0.5, "mixer": "AudioTest.Mixer",
                                   "mixerParameter": "SFXVolume"}]},
    {"name": "Plain", "components": [{"type": "AudioSource"}]},
    {"name": "Off", "active": false, "components": [{"type": "AudioSource"}]}]})";

TEST_F(AudioTest, ClipsAndMixersComeFromTheAssetsSection) {
    Load(SceneText);
    const AudioClip* hit = AudioClipLibrary::Instance().Find("AudioTest.Hit");
    ASSERT_NE(hit, nullptr);
    EXPECT_FLOAT_EQ(hit->length(), 0.12f);
    EXPECT_EQ(AudioClipLibrary::Instance().Find("AudioTest.Boom")->file(), "boom.wav");
    AudioMixer* mixer = AudioMixerLibrary::Instance().Find("AudioTest.Mixer");
    ASSERT_NE(mixer, nullptr);
    // Starting from a value other than the expected one shows that GetFloat really wrote its
    // result.
    float db = 1.0f;
    EXPECT_TRUE(mixer->GetFloat("MusicVolume", db));
    EXPECT_FLOAT_EQ(db, -20.0f);
    // Comparing addresses shows that the source uses the library's own mixer, so changes made
    // through the library reach it.
    EXPECT_EQ(Source("/Fx").mixer(), mixer);
}

TEST_F(AudioTest, MixerSetsOnlyExposedParametersAndKeepsValuesAcrossReloads) {
    Load(SceneText);
    AudioMixer& mixer = *AudioMixerLibrary::Instance().Find("AudioTest.Mixer");
    // The mixer outlives a single test and may already have been set, so only the difference is
    // checked.
    const std::size_t before = mixer.setCount();
    EXPECT_TRUE(mixer.SetFloat("SFXVolume", -60.0f));
    float db = 5.0f;
    EXPECT_FALSE(mixer.SetFloat("Voice", -10.0f));
    EXPECT_FALSE(mixer.GetFloat("Voice", db));
    EXPECT_FLOAT_EQ(db, 5.0f) << "left alone";
    // The refused "Voice" is neither counted nor put in the history; only the SFXVolume change is.
    EXPECT_EQ(mixer.setCount(), before + 1);
    EXPECT_EQ(mixer.history().back().parameter, "SFXVolume");
    EXPECT_FLOAT_EQ(mixer.history().back().value, -60.0f);

    engine->RequestReload();
    // The scene text declares 0 for SFXVolume, yet -60 is still read after the reload, so loading
    // again must not reset a mixer that already exists.
    EXPECT_TRUE(mixer.GetFloat("SFXVolume", db));
    EXPECT_FLOAT_EQ(db, -60.0f) << "an asset's value lives as long as the process";
    // Put back to 0 dB because the value outlasts this test, and others expect gains that assume
    // it.
    mixer.SetFloat("SFXVolume", 0.0f);
}

TEST_F(AudioTest, OneShotsOverlapAndFollowVolumeAndMixer) {
    Load(SceneText);
    const AudioClip* hit = AudioClipLibrary::Instance().Find("AudioTest.Hit");
    const AudioClip* boom = AudioClipLibrary::Instance().Find("AudioTest.Boom");
    AudioMixer& mixer = *AudioMixerLibrary::Instance().Find("AudioTest.Mixer");
    AudioSource& fx = Source("/Fx");
    // Doubling game time makes it differ from real time, which is what the voices are to run on.
    Time::SetTimeScale(2.0f);
    fx.PlayOneShot(hit);
    fx.PlayOneShot(hit);
    fx.PlayOneShot(boom, 0.5f);
    EXPECT_EQ(fx.voiceCount(), 3);
    EXPECT_EQ(fx.PlayCount(hit), 2u);
    EXPECT_EQ(fx.PlayCount(boom), 1u);
    ASSERT_EQ(output->gains.size(), 3u);
    // The source's volume of 0.5 at 0 dB, a factor of 1, gives 0.5. The third shot adds its own
    // scale of 0.5, so 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(output->gains[0], 0.5f);
    EXPECT_FLOAT_EQ(output->gains[2], 0.25f);

    // Sound runs in real time: 8 frames of 1/60 s (0.133 s real, 0.267 s of game time) end the hits only.
    for (int i = 0; i < 8; ++i) {
        engine->Step(1.0 / 60.0);
    }
    EXPECT_EQ(fx.voiceCount(), 1);
    // played() still holds the shots whose voices have ended; all three were started in the same
    // frame, so their times agree.
    EXPECT_NEAR(fx.played().back().time - fx.played().front().time, 0.0, 1e-9);

    mixer.SetFloat("SFXVolume", -20.0f);
    fx.PlayOneShot(hit);
    // -20 dB is a factor of 10^(-20/20) = 0.1, times the source's 0.5.
    EXPECT_NEAR(output->gains.back(), 0.05f, 1e-6f);
    mixer.SetFloat("SFXVolume", -80.0f);
    fx.PlayOneShot(hit);
    // The comparison is exact on purpose: the plain formula would give 0.0001 * 0.5 at -80 dB, not
    // zero.
    EXPECT_EQ(output->gains.back(), 0.0f) << "-80 dB is silence";
    mixer.SetFloat("SFXVolume", 0.0f);
    // Three shots before the frames and two after; the silent one counts like the others.
    EXPECT_EQ(fx.played().size(), 5u);
    EXPECT_GT(fx.played().back().time, fx.played().front().time);
}

TEST_F(AudioTest, MixerParametersAreOutputGroupsThatFollowEveryChange) {
    Load(SceneText);
    AudioMixer& mixer = *AudioMixerLibrary::Instance().Find("AudioTest.Mixer");
    const AudioGroup sfx = mixer.Group("SFXVolume");
    EXPECT_NE(sfx, NoAudioGroup);
    EXPECT_NE(sfx, mixer.Group("MusicVolume"));
    // A parameter the mixer does not expose has no group.
    EXPECT_EQ(mixer.Group("Voice"), NoAudioGroup);
    EXPECT_NEAR(output->GroupGain(mixer.Group("MusicVolume")), 0.1f, 1e-6f) << "the start value";

    // The slider's decibels (-80 + 80 v) as linear gain; -80 dB and below, or no number, is silence.
    const struct {
        float decibels;
        float gain;
    } cases[] = {{0.0f, 1.0f},   {-20.0f, 0.1f}, {-40.0f, 0.01f}, {-60.0f, 0.001f},
                 {-80.0f, 0.0f}, {-95.0f, 0.0f}, {6.0f, 1.9953f}, {std::nanf(""), 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decibels);
        EXPECT_NEAR(AudioMixer::GainOfDecibels(c.decibels), c.gain, 1e-4f);
        mixer.SetFloat("SFXVolume", c.decibels);
        EXPECT_NEAR(output->GroupGain(sfx), c.gain, 1e-4f) << "reaches the output at once";
    }

    // A voice is played at the source's own gain in the group; a newly installed output hears every group.
    mixer.SetFloat("SFXVolume", -20.0f);
    const VoiceHandle voice = Source("/Fx").PlayOneShot(AudioClipLibrary::Instance().Find("AudioTest.Hit"));
    EXPECT_TRUE(voice);
    EXPECT_NEAR(output->gains.back(), 0.05f, 1e-6f);
    Source("/Fx").Stop(voice);
    EXPECT_EQ(output->stopped(), 1u);
    auto fresh = std::make_shared<RecordingOutput>();
    AudioOutput::Install(fresh);
    // No parameter has changed since this output was installed, so the 0.1 can only have been
    // handed over by the installation.
    EXPECT_NEAR(fresh->GroupGain(sfx), 0.1f, 1e-6f);
    mixer.SetFloat("SFXVolume", 0.0f);
}

// Three ways to make no sound, with different traces. An inactive source and a null clip start no
// voice and count nothing, while a muted source still starts one at gain 0 and counts it. That is
// why exactly one gain is recorded.
TEST_F(AudioTest, InactiveSourcesAndMissingClipsPlayNothing) {
    Load(SceneText);
    const AudioClip* hit = AudioClipLibrary::Instance().Find("AudioTest.Hit");
    Source("/Off").PlayOneShot(hit);
    Source("/Plain").PlayOneShot(nullptr);
    Source("/Plain").SetMute(true);
    Source("/Plain").PlayOneShot(hit);
    ASSERT_EQ(output->gains.size(), 1u);
    EXPECT_EQ(output->gains[0], 0.0f) << "muted";
    EXPECT_EQ(Source("/Off").PlayCount(), 0u);
    EXPECT_EQ(Source("/Plain").PlayCount(), 1u);
}

// The texts are loaded without an engine, each with one fault: a wrong length, an unknown key or
// sound, a wrong JSON type, or a mixer name that was never declared.
TEST_F(AudioTest, BadAssetsAreLoadErrors) {
    const char* bad[] = {
        R"({"assets": {"clips": {"X": {"length": -1}}}, "objects": []})",
        R"({"assets": {"clips": {"X": {"length": "long"}}}, "objects": []})",
        R"({"assets": {"clips": {"X": {}}}, "objects": []})",
        R"({"assets": {"clips": {"X": {"length": 1, "loop": true}}}, "objects": []})",
        R"({"assets": {"clips": {"X": {"length": 1, "synth": "whistle"}}}, "objects": []})",
        R"({"assets": {"clips": {"X": {"length": 1, "synth": 3}}}, "objects": []})",
        R"({"assets": {"clips": ["X"]}, "objects": []})",
        R"({"assets": {"mixers": {"M": {"SFXVolume": "loud"}}}, "objects": []})",
        R"({"assets": {"mixers": {"M": 3}}, "objects": []})",
        R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", "mixer": "Nowhere"}]}]})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(LoadSceneText(text, "bad.json"), SceneLoadError);
    }
    // The faulty clips are all named "X", so finding none shows that a section is not partly added
    // before its fault is met.
    EXPECT_EQ(AudioClipLibrary::Instance().Find("X"), nullptr) << "a bad section adds nothing";
}

}  // namespace
}  // namespace volley
