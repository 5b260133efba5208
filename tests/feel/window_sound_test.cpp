// The window game heard through SDL's disk driver: a button press and a block hit in play leave their
// clips' samples (the hit at the sound-effect volume and its pitch) in what the device played, each
// within a device buffer of its cause.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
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

// Waits, stepping the game, until the device has played `frames` frames (20 s at most).
void PlayUntil(WindowGame& game, const SdlAudioOutput& output, std::uint64_t frames) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (output.framesRendered() < frames && std::chrono::steady_clock::now() < giveUp) {
        game.Frames(1);
    }
}

// A clip as the mixer plays it alone at `gain` and `pitch`, fades included.
std::vector<float> Alone(const std::vector<float>& clip, float gain, float pitch, int sampleRate) {
    std::vector<float> out(static_cast<std::size_t>(std::ceil(static_cast<float>(clip.size()) / pitch)));
    VoiceMixer alone(sampleRate, 1);
    alone.Start(1, &clip, gain, NoAudioGroup, pitch);
    alone.Mix(out.data(), out.size());
    return out;
}

// Enter on the pause panel presses Resume, heard as the button click; then a block hit is heard as the
// hit clip at the effects volume the slider set and at its own pitch; silence around them, and the mix
// never near full scale.
TEST(WindowSound, AButtonPressAndABlockHitInTheWindowGameAreHeardAsTheirClips) {
    const test_support::TempFolder folder("volley-feel-sound");
    const std::filesystem::path file = folder / "output.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    std::vector<float> recorded;
    std::vector<float> click;
    std::vector<float> hit;
    std::uint64_t keyAt = 0, keyLatest = 0, hitAt = 0, latest = 0;
    {
        std::optional<WindowGame> window;
        window.emplace(7, true);
        WindowGame& game = *window;
        ASSERT_TRUE(game.ok());
        SdlAudioOutput* output = game.sound->audio();
        ASSERT_NE(output, nullptr) << "the disk driver opens";
        const auto callback = static_cast<std::uint64_t>(output->framesPerCallback());
        const int rate = output->sampleRate();
        game.Frames(2);
        keyAt = output->framesRendered();
        const AudioSource& buttons = *game.engine->scene().Find("/ButtonSounds")->GetComponent<AudioSource>();
        game.Key(SDLK_RETURN);  // a tap on the focused control, taken over the next frames
        ASSERT_TRUE(game.FramesUntil([&] { return buttons.PlayCount() == 1; }, 10))
            << "Enter pressed the focused Resume button";
        keyLatest = output->framesRendered() + callback;
        const AudioClip& clickClip = *AudioClipLibrary::Instance().Find("Click");
        click = Alone(output->mix().Samples(clickClip), buttons.played().back().gain, 1.0f, rate);
        PlayUntil(game, *output, keyLatest + click.size() + 2 * callback);

        AudioMixer& mixer = *AudioMixerLibrary::Instance().Find("Main");
        mixer.SetFloat("SFXVolume", -6.0f);  // as the settings slider would
        Cube* cube = game.FirstActive<Cube>();
        ASSERT_NE(cube, nullptr);
        cube->Init(50);
        game.Frames(1);
        hitAt = output->framesRendered();
        cube->TakeDamage(1);
        latest = output->framesRendered() + callback;
        const AudioSource::OneShot& played =
            game.FirstActive<FX>()->GetComponent<AudioSource>()->played().back();
        ASSERT_EQ(played.clip, AudioClipLibrary::Instance().Find("Hit"));
        hit =
            Alone(output->mix().Samples(*played.clip), AudioMixer::GainOfDecibels(-6.0f), played.pitch, rate);
        PlayUntil(game, *output, latest + hit.size() + 3 * callback);
        const int channels = output->channels();
        window.reset();  // closes the device, so the file is complete
        recorded = test_support::DiskAudioRecording::LeftChannel(file, channels);
    }
    std::filesystem::remove(file);
    ASSERT_GT(recorded.size(), latest + hit.size());
    for (std::uint64_t i = 0; i < keyAt; ++i) {
        ASSERT_EQ(recorded[i], 0.0f) << "silence before the press, frame " << i;
    }
    // A voice fades in from an exact 0, so a clip may start a frame before the first sample heard.
    const long clickAt =
        test_support::DiskAudioRecording::FindClip(recorded, click, 1.0f, keyAt, keyLatest, 0);
    ASSERT_GE(clickAt, 0) << "the click within a device buffer of the press";
    for (std::uint64_t i = static_cast<std::uint64_t>(clickAt) + click.size(); i < hitAt; ++i) {
        ASSERT_EQ(recorded[i], 0.0f) << "silence between the click and the hit, frame " << i;
    }
    EXPECT_GE(test_support::DiskAudioRecording::FindClip(recorded, hit, 1.0f, hitAt, latest, 0), 0)
        << "the hit clip at -6 dB and its pitch within a device buffer of the hit";
    float peak = 0.0f;
    for (float x : recorded) {
        peak = std::max(peak, std::fabs(x));
    }
    EXPECT_LT(peak, 0.5f) << "far from clipping";
}

}  // namespace
}  // namespace volley
