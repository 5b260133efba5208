// The synthesiser's sounds: the declared length, the same samples every time, silent edges, a level that
// leaves room, and the character each is asked for.
#include "platform/audio/clip_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace volley {
namespace {

// Sign changes per second: high for a bright sound, low for a deep one.
double CrossingsPerSecond(const std::vector<float>& samples, std::size_t from, std::size_t to, int rate) {
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        // Zero counts as positive, so a stretch of silence adds no crossings. A plain tone crosses
        // twice per cycle, so 200 Hz gives about 400 per second.
        crossings += (samples[i - 1] < 0.0f) != (samples[i] < 0.0f) ? 1 : 0;
    }
    // The range is half open and must not be empty, since its length is the divisor.
    return crossings * static_cast<double>(rate) / static_cast<double>(to - from);
}

float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float x : samples) {
        peak = std::max(peak, std::fabs(x));
    }
    return peak;
}

TEST(ClipSynthTest, EverySoundHasTheDeclaredLengthRepeatsExactlyAndStartsAndEndsSilent) {
    const char* names[] = {"tick", "crunch", "chime", "boom", "fall", "fanfare", "click"};
    const struct {
        float seconds;
        int rate;
    } cases[] = {{0.12f, 48000}, {0.5f, 44100}, {0.8f, 22050}, {0.0105f, 48000}};
    for (const char* name : names) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(c.seconds) + " s at " +
                         std::to_string(c.rate));
            const SynthSound sound = *FindSynthSound(name);
            const std::vector<float> clip = SynthesizeClip(sound, c.seconds, c.rate);
            ASSERT_EQ(clip.size(), static_cast<std::size_t>(std::lround(c.seconds * c.rate)));
            EXPECT_EQ(clip, SynthesizeClip(sound, c.seconds, c.rate));
            EXPECT_NEAR(clip.front(), 0.0f, 1e-6f);
            EXPECT_NEAR(clip.back(), 0.0f, 1e-6f);
            EXPECT_GT(Peak(clip), 0.05f) << "audible";
            EXPECT_LT(Peak(clip), 0.8f) << "room for a few at once";
        }
    }
}

// The share of a stretch's energy above `hz`, from its (windowed) discrete Fourier transform.
double ShareAbove(const std::vector<float>& samples, std::size_t from, std::size_t count, int rate,
                  double hz) {
    double above = 0.0;
    double total = 0.0;
    for (std::size_t k = 1; k < count / 2; ++k) {
        double re = 0.0;
        double im = 0.0;
        for (std::size_t n = 0; n < count; ++n) {
            const double angle =
                2.0 * 3.14159265358979 * static_cast<double>(k * n) / static_cast<double>(count);
            // A Hann window, so that the stretch's cut ends do not smear energy over the band.
            const double hann = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979 * static_cast<double>(n) /
                                                     static_cast<double>(count));
            re += hann * samples[from + n] * std::cos(angle);
            im -= hann * samples[from + n] * std::sin(angle);
        }
        const double power = re * re + im * im;
        total += power;
        above += static_cast<double>(k) * rate / static_cast<double>(count) > hz ? power : 0.0;
    }
    return above / total;
}

TEST(ClipSynthTest, SoundsHaveTheirCharacter) {
    constexpr int Rate = 48000;
    const std::vector<float> tick = SynthesizeClip(SynthSound::Tick, 0.12f, Rate);
    const std::vector<float> boom = SynthesizeClip(SynthSound::Boom, 0.8f, Rate);
    const std::vector<float> chime = SynthesizeClip(SynthSound::Chime, 0.25f, Rate);
    EXPECT_GT(CrossingsPerSecond(tick, 0, tick.size() / 2, Rate), 4000.0) << "a tick is bright";
    EXPECT_LT(CrossingsPerSecond(boom, 0, boom.size(), Rate), 400.0) << "a boom is low";
    EXPECT_GT(CrossingsPerSecond(chime, chime.size() / 2, chime.size(), Rate),
              1.3 * CrossingsPerSecond(chime, 0, chime.size() / 4, Rate))
        << "a chime rises";
    // The end of a game steps down, a new best steps up, and neither clicks between its notes: no jump
    // from one sample to the next beyond what its highest note's own slope allows.
    const std::vector<float> fall = SynthesizeClip(SynthSound::Fall, 0.9f, Rate);
    const std::vector<float> fanfare = SynthesizeClip(SynthSound::Fanfare, 1.1f, Rate);
    EXPECT_LT(CrossingsPerSecond(fall, 2 * fall.size() / 3, fall.size(), Rate),
              0.8 * CrossingsPerSecond(fall, 0, fall.size() / 3, Rate))
        << "the game-over sound falls";
    EXPECT_GT(CrossingsPerSecond(fanfare, 3 * fanfare.size() / 4, fanfare.size(), Rate),
              1.6 * CrossingsPerSecond(fanfare, 0, fanfare.size() / 4, Rate))
        << "the new-best sound rises";
    for (const std::vector<float>* notes : {&fall, &fanfare}) {
        float jump = 0.0f;
        for (std::size_t i = 1; i < notes->size(); ++i) {
            jump = std::max(jump, std::fabs((*notes)[i] - (*notes)[i - 1]));
        }
        EXPECT_LT(jump, 0.1f);
    }
    // A button's click is lower than a block's tick, and clean: its noise attack is filtered.
    const std::vector<float> click = SynthesizeClip(SynthSound::Click, 0.04f, Rate);
    EXPECT_LT(CrossingsPerSecond(click, 0, click.size(), Rate),
              0.6 * CrossingsPerSecond(tick, 0, tick.size() / 2, Rate));
    EXPECT_LT(ShareAbove(click, 0, 1024, Rate, 8000.0), 0.01);
    // A short sound dies away early: most of a tick's and a click's energy is in its first third.
    for (const std::vector<float>* shortSound : {&tick, &click}) {
        double early = 0.0;
        double total = 0.0;
        for (std::size_t i = 0; i < shortSound->size(); ++i) {
            const double x = (*shortSound)[i];
            total += x * x;
            early += i < shortSound->size() / 3 ? x * x : 0.0;
        }
        EXPECT_GT(early / total, 0.8);
    }
}

// Noise is band-limited: the destroy sound keeps almost nothing above 12 kHz, where raw or held noise
// has a large share (it would reach the top of the band and sound as hiss).
TEST(ClipSynthTest, TheNoisesAreBandLimited) {
    constexpr int Rate = 48000;
    const std::vector<float> crunch = SynthesizeClip(SynthSound::Crunch, 0.5f, Rate);
    EXPECT_LT(ShareAbove(crunch, 960, 1024, Rate, 12000.0), 0.01);
    const std::vector<float> boom = SynthesizeClip(SynthSound::Boom, 0.8f, Rate);
    EXPECT_LT(ShareAbove(boom, 960, 1024, Rate, 12000.0), 0.01);
}

TEST(ClipSynthTest, LengthsAndNames) {
    EXPECT_EQ(ClipFrames(0.0f, 48000), 0u);
    EXPECT_EQ(ClipFrames(-1.0f, 48000), 0u);
    EXPECT_EQ(ClipFrames(std::nanf(""), 48000), 0u);
    EXPECT_EQ(ClipFrames(1e30f, 1000), static_cast<std::size_t>(MaxClipSeconds * 1000));
    EXPECT_TRUE(SynthesizeClip(SynthSound::Boom, 0.0f, 48000).empty());
    EXPECT_FALSE(FindSynthSound("Tick").has_value()) << "names are exact";
    EXPECT_FALSE(FindSynthSound("").has_value());
    EXPECT_EQ(SynthSoundNames(),
              "\"tick\", \"crunch\", \"chime\", \"boom\", \"fall\", \"fanfare\", \"click\"");
}

}  // namespace
}  // namespace volley
