// The window game heard through SDL's disk driver: a block hit in play leaves the hit clip's samples at
// the sound-effect volume and its pitch in what the device played, within a device buffer of the hit.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <optional>
#include <thread>

#include "game/board/cube.h"
#include "game/fx/fx.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/voice_mixer.h"
#include "platform/scene/game_object.h"
#include "support/disk_audio_recording.h"
#include "tests/feel/window_game.h"
#include "tests/support/temp_folder.h"

namespace volley {
namespace {

using test_support::WindowGame;

TEST(WindowSound, ABlockHitInTheWindowGameIsHeardAsTheHitClipAtTheEffectsVolume) {
    const test_support::TempFolder folder("volley-feel-sound");
    const std::filesystem::path file = folder / "output.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    std::vector<float> recorded;
    std::vector<float> one;
    std::uint64_t hitAt = 0, latest = 0;
    {
        std::optional<WindowGame> window;
        window.emplace(7, true);
        WindowGame& game = *window;
        ASSERT_TRUE(game.ok());
        SdlAudioOutput* output = game.sound->audio();
        ASSERT_NE(output, nullptr) << "the disk driver opens";
        game.Frames(2);
        game.Key(SDLK_RETURN);
        game.Frames(3);
        AudioMixer& mixer = *AudioMixerLibrary::Instance().Find("Main");
        mixer.SetFloat("SFXVolume", -6.0f);  // as the settings slider would
        const std::vector<float> hit = output->mix().Samples(*AudioClipLibrary::Instance().Find("Hit"));
        Cube* cube = game.FirstActive<Cube>();
        ASSERT_NE(cube, nullptr);
        cube->Init(50);
        const auto callback = static_cast<std::uint64_t>(output->framesPerCallback());
        while (output->framesRendered() < 3 * callback) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        hitAt = output->framesRendered();
        cube->TakeDamage(1);
        latest = output->framesRendered() + callback;
        const AudioSource::OneShot& played =
            game.FirstActive<FX>()->GetComponent<AudioSource>()->played().back();
        ASSERT_EQ(played.clip, AudioClipLibrary::Instance().Find("Hit"));
        one.resize(static_cast<std::size_t>(std::ceil(static_cast<float>(hit.size()) / played.pitch)));
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (output->framesRendered() < latest + one.size() + 3 * callback &&
               std::chrono::steady_clock::now() < giveUp) {
            game.Frames(1);
        }
        VoiceMixer alone(output->sampleRate(), 1);
        alone.Start(1, &hit, AudioMixer::GainOfDecibels(-6.0f), NoAudioGroup, played.pitch);
        alone.Mix(one.data(), one.size());
        const int channels = output->channels();
        window.reset();  // closes the device, so the file is complete
        recorded = test_support::DiskAudioRecording::LeftChannel(file, channels);
    }
    std::filesystem::remove(file);
    ASSERT_GT(recorded.size(), latest + one.size());
    for (std::uint64_t i = 0; i < hitAt; ++i) {
        ASSERT_EQ(recorded[i], 0.0f) << "silence before the hit, frame " << i;
    }
    // A voice fades in from an exact 0, so the clip may start a frame before the first sample heard.
    EXPECT_GE(test_support::DiskAudioRecording::FindClip(recorded, one, 1.0f, hitAt, latest, 0), 0)
        << "the hit clip at -6 dB and its pitch within a device buffer of the hit";
}

}  // namespace
}  // namespace volley
