// The effects director heard through the desktop's audio output (SDL's disk driver): a burst of block
// hits leaves the hit clip's samples at the sound-effect volume, as many times as the hit-sound cap lets
// through, within a device buffer of the hits.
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
        recording.WaitFor(3 * callback);
        const std::uint64_t before = recording.output->framesRendered();
        for (int i = 0; i < 5; ++i) {
            cube->TakeDamage(1);
        }
        // On a loaded machine the device thread may render buffers while the hits are queued, so the
        // latency is counted from when the last hit was queued.
        const std::uint64_t queued = recording.output->framesRendered();
        recording.WaitFor(queued + hit.size() + 4 * callback);
        AudioOutput::Install(nullptr);
        const std::vector<float> recorded = recording.Recorded();

        const long start = test_support::DiskAudioRecording::FindClip(recorded, hit, 2 * 0.1f, before,
                                                                      queued + 2 * callback, 200);
        ASSERT_GE(start, 0) << "two hit sounds (the cap) at -20 dB, within a buffer of the hits";
        for (std::size_t i = static_cast<std::size_t>(start) + hit.size(); i < recorded.size(); ++i) {
            ASSERT_EQ(recorded[i], 0.0f) << "nothing after them, frame " << i;
        }
    }
}

}  // namespace
}  // namespace volley::fxtest
