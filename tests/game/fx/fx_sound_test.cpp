// The effects director heard through the desktop's audio output (SDL's disk driver): a burst of block
// hits leaves the hit clip's samples at the sound-effect volume, as many times as the hit-sound cap lets
// through, within a device buffer of the hits, whether or not a device buffer falls between them.
#include <gtest/gtest.h>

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
        recording.WaitFor(latest + hit.size() + 3 * callback);
        AudioOutput::Install(nullptr);
        std::vector<float> recorded = recording.Recorded();

        // One hit as the mixer plays it alone at -20 dB (the slider at 3/4), fades included.
        std::vector<float> one(hit.size());
        VoiceMixer alone(rate, 1);
        alone.Start(1, &hit, 0.1f, NoAudioGroup);
        alone.Mix(one.data(), one.size());

        std::size_t first = before;
        while (first < recorded.size() && recorded[first] == 0.0f) {
            ++first;
        }
        ASSERT_LE(first, latest + 1) << "a sound within a buffer of the hits";
        const std::size_t start = first - 1;  // a voice fades in from an exact 0
        ASSERT_LE(start + one.size(), recorded.size());
        for (std::size_t i = 0; i < one.size(); ++i) {
            recorded[start + i] -= one[i];
        }
        const long second = test_support::DiskAudioRecording::FindClip(recorded, one, 1.0f, start, latest, 0);
        ASSERT_GE(second, 0) << "a second hit sound, within a buffer of the hits";
        for (std::size_t i = 0; i < recorded.size(); ++i) {
            const auto from = static_cast<std::size_t>(second);
            if (i < from || i >= from + one.size()) {
                ASSERT_NEAR(recorded[i], 0.0f, 1e-6f) << "nothing but the two hits (the cap), frame " << i;
            }
        }
    }
}

}  // namespace
}  // namespace volley::fxtest
