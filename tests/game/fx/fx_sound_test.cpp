// The effects director heard through the desktop's audio output (SDL's disk driver): a burst of block
// hits leaves the hit clip's samples at the sound-effect volume and at each hit's own pitch, as many
// times as the hit-sound cap lets through, within a device buffer of the hits, whether or not a device
// buffer falls between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "fx_fixture.h"
#include "game/board/board_scene.h"
#include "game/board/cube.h"
#include "game/fx/fx.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/voice_mixer.h"
#include "settings/settings.h"
#include "support/disk_audio_recording.h"
#include "support/temp_data_folders.h"

namespace volley::fxtest {
namespace {

using testing::BoardScene;

// Upward zero crossings per frame: a steady measure of a clip's pitch.
double CrossingRate(const std::vector<float>& samples) {
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        crossings += samples[i - 1] < 0.0f && samples[i] >= 0.0f ? 1 : 0;
    }
    return crossings / static_cast<double>(samples.size());
}

void AddDirectorWithSound(Json& description) {
    description["assets"]["clips"] = Json::parse(R"({
        "Hit": {"length": 0.12, "synth": "tick"}, "Destroy": {"length": 0.5, "synth": "crunch"},
        "PickUp": {"length": 0.2, "synth": "chime"}, "Boom": {"length": 0.8, "synth": "boom"}})");
    description["assets"]["mixers"] = Json::parse(R"({"FxSound.Mixer": {"SFXVolume": 0}})");
    description["templates"].push_back(Json::parse(R"({
        "name": "DebrisVFX", "active": false,
        "components": [{"type": "VFXPlayer", "_vfx": ""},
                       {"type": "ParticleSystem", "duration": 0.5, "playOnAwake": false}]})"));
    description["objects"].push_back(Json::parse(R"({
        "name": "FX", "components": [
            {"type": "AudioSource", "mixer": "FxSound.Mixer", "mixerParameter": "SFXVolume"},
            {"type": "FeedbackPlayer"},
            {"type": "FX", "_collisionClip": "Hit", "_destroyClip": "Destroy",
             "_destroyVFX": "template:DebrisVFX", "_pickUpClip": "PickUp", "_bombExplosionClip": "Boom",
             "_bombExplosionVFX": "template:DebrisVFX", "_feedbackPlayer": "/FX"}]})"));
}

TEST(FxSoundTest, ABurstOfHitsIsHeardAsTheCappedHitSoundsAtTheEffectsVolume) {
    HapticsGuard haptics;
    test_support::TempDataFolders folders("volley-fx-sound");
    test_support::DiskAudioRecording recording(folders.root());
    ASSERT_NE(recording.output, nullptr);
    AudioOutput::Install(recording.output);
    {
        BoardScene board((RegisterFxComponents(), 1), AddDirectorWithSound);
        AudioMixer& mixer = *AudioMixerLibrary::Instance().Find("FxSound.Mixer");
        mixer.SetFloat("SFXVolume", Settings::ToDecibels(0.75f));  // the slider at 3/4: -20 dB
        const std::vector<float> hit =
            recording.output->mix().Samples(*AudioClipLibrary::Instance().Find("Hit"));

        auto* cube = board.Place<Cube>(ItemType::Cube, {2.0f, 0.0f, 5.0f}, 100);
        const std::uint64_t callback = recording.callback();
        const int rate = recording.output->sampleRate();
        recording.WaitFor(3 * callback);
        const std::uint64_t before = recording.output->framesRendered();
        for (int i = 0; i < 5; ++i) {
            cube->TakeDamage(1);
        }
        // The Render under way when the hits were queued may have begun before them; the next one takes
        // what it finds. A busy machine may put a Render between two hits, so each is looked for alone.
        const std::uint64_t latest = recording.output->framesRendered() + callback;
        recording.WaitFor(latest + hit.size() + hit.size() / 16 + 3 * callback);  // a slower hit is longer
        AudioOutput::Install(nullptr);
        std::vector<float> recorded = recording.Recorded();

        // The two hits as the mixer plays each alone at -20 dB (the slider at 3/4) and at its own pitch,
        // fades included.
        const AudioSource& source = *board.scene().Find("/FX")->GetComponent<AudioSource>();
        ASSERT_EQ(source.played().size(), 2u);
        const float pitches[2] = {source.played()[0].pitch, source.played()[1].pitch};
        std::vector<float> alone[2];
        for (int i = 0; i < 2; ++i) {
            alone[i].resize(static_cast<std::size_t>(std::ceil(static_cast<float>(hit.size()) / pitches[i])));
            VoiceMixer solo(rate, 1);
            solo.Start(1, &hit, 0.1f, NoAudioGroup, pitches[i]);
            solo.Mix(alone[i].data(), alone[i].size());
        }

        // Each pitch is heard: the hits cross zero as much more or less often as their pitches say.
        const double crossings[2] = {CrossingRate(alone[0]), CrossingRate(alone[1])};
        EXPECT_NE(pitches[0], pitches[1]);
        EXPECT_NEAR(crossings[1] / crossings[0], pitches[1] / pitches[0], 0.005);
        for (const float pitch : pitches) {
            EXPECT_NEAR(pitch, 1.0f, 0.05f + 1e-6f);
        }

        std::size_t first = before;
        while (first < recorded.size() && recorded[first] == 0.0f) {
            ++first;
        }
        ASSERT_LE(first, latest + 1) << "a sound within a buffer of the hits";
        const std::size_t start = first - 1;  // a voice fades in from an exact 0
        ASSERT_LE(start + alone[0].size(), recorded.size());
        float peak = 0.0f;
        for (float x : recorded) {
            peak = std::max(peak, std::fabs(x));
        }
        EXPECT_LT(peak, 0.5f) << "far from clipping; the limiter is not needed";
        for (std::size_t i = 0; i < alone[0].size(); ++i) {
            recorded[start + i] -= alone[0][i];
        }
        const long second =
            test_support::DiskAudioRecording::FindClip(recorded, alone[1], 1.0f, start, latest, 0);
        ASSERT_GE(second, 0) << "a second hit sound, at its own pitch, within a buffer of the hits";
        for (std::size_t i = 0; i < recorded.size(); ++i) {
            const auto from = static_cast<std::size_t>(second);
            if (i < from || i >= from + alone[1].size()) {
                ASSERT_NEAR(recorded[i], 0.0f, 1e-6f) << "nothing but the two hits (the cap), frame " << i;
            }
        }
    }
}

}  // namespace
}  // namespace volley::fxtest
