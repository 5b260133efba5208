// The mixing core: voices at their gain times their group's, fades at every edge, live group gains,
// stops, taking over voices when all are busy, and the limiter on a crowded mix.
#include "platform/audio/voice_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace volley {
namespace {

constexpr int Rate = 48000;
constexpr int Channels = 2;

// Mono frames of the left channel, after checking that every channel carries the same sample.
std::vector<float> MixFrames(VoiceMixer& mixer, std::size_t frames) {
    // Mix writes interleaved frames, so 1200 frames need 2400 floats and frame f lies at 2f and 2f
    // + 1. A second call goes on where the last one ended, which lets a test run past a fade and
    // then look at what follows.
    std::vector<float> out(frames * Channels);
    mixer.Mix(out.data(), frames);
    std::vector<float> left(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        EXPECT_EQ(out[f * Channels], out[f * Channels + 1]) << "frame " << f;
        left[f] = out[f * Channels];
    }
    return left;
}

// The largest step between neighbouring samples: a click shows as a step far above the signal's own.
float LargestStep(const std::vector<float>& samples) {
    float step = 0.0f;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        step = std::max(step, std::fabs(samples[i] - samples[i - 1]));
    }
    return step;
}

// The level between the fades is 0.5 x 0.6 x 0.5 = 0.15: sample, voice gain, group gain. The mix
// runs 200 frames past the clip's 1000, so a repeat would be heard.
TEST(VoiceMixerTest, VoicePlaysItsClipOnceAtItsGainTimesItsGroupsWithFadedEdges) {
    VoiceMixer mixer(Rate, Channels);
    const std::vector<float> clip(1000, 0.5f);
    mixer.SetGroupGain(3, 0.5f);
    mixer.Start(1, &clip, 0.6f, 3);
    const std::vector<float> out = MixFrames(mixer, 1200);
    const std::size_t fade = mixer.fadeFrames();
    ASSERT_GT(fade, 10u);
    EXPECT_EQ(out.front(), 0.0f);
    EXPECT_NEAR(out[999], 0.0f, 1e-6f) << "the last sample of the clip";
    for (std::size_t i = fade; i < 1000 - fade; ++i) {
        ASSERT_FLOAT_EQ(out[i], 0.15f) << i;
    }
    for (std::size_t i = 1000; i < out.size(); ++i) {
        ASSERT_EQ(out[i], 0.0f) << "plays once: " << i;
    }
    // A straight ramp changes by 0.15 / fade a frame; the 1% is room for float rounding.
    EXPECT_LE(LargestStep(out), 0.15f / static_cast<float>(fade) * 1.01f) << "the fades are ramps";
    EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST(VoiceMixerTest, OverlappingVoicesAddUp) {
    VoiceMixer mixer(Rate, Channels);
    const std::vector<float> clip(2000, 0.2f);
    mixer.Start(1, &clip, 1.0f, NoAudioGroup);
    MixFrames(mixer, 500);
    mixer.Start(2, &clip, 1.0f, NoAudioGroup);
    mixer.Start(3, &clip, 0.5f, NoAudioGroup);
    // Voice 1 is 500 frames ahead, so this mix takes it to frame 1500 of 2000 and the others to
    // 1000: all three are still active. At out[500] the new ones are past their fade-in, and the
    // sum is 0.5.
    const std::vector<float> out = MixFrames(mixer, 1000);
    EXPECT_EQ(mixer.activeVoices(), 3);
    EXPECT_FLOAT_EQ(out[500], 0.2f + 0.2f + 0.1f);
}

TEST(VoiceMixerTest, GroupGainChangeReachesVoicesAlreadyPlayingWithoutAStep) {
    VoiceMixer mixer(Rate, Channels);
    const std::vector<float> clip(Rate, 0.4f);
    mixer.SetGroupGain(5, 1.0f);
    mixer.Start(1, &clip, 1.0f, 5);
    mixer.Start(2, &clip, 1.0f, 6);  // another group, left alone
    MixFrames(mixer, 1000);
    mixer.SetGroupGain(5, 0.25f);
    const std::vector<float> out = MixFrames(mixer, mixer.glideFrames() + 200);
    EXPECT_FLOAT_EQ(out.back(), 0.4f * 0.25f + 0.4f);
    // Group 5 falls from 0.4 to 0.1, a change of 0.3 over the glide. Twice the average slope is
    // allowed, so the glide need not be a straight line, while a jump of 0.3 in one frame fails.
    EXPECT_LT(LargestStep(out), 0.3f / static_cast<float>(mixer.glideFrames()) * 2.0f)
        << "a glide, not a step";

    // A group with nothing sounding takes its gain at once.
    mixer.SetGroupGain(7, 0.5f);
    mixer.Start(3, &clip, 1.0f, 7);
    MixFrames(mixer, 200);
    mixer.SetGroupGain(5, 0.0f);
    mixer.SetGroupGain(6, 0.0f);
    const std::vector<float> alone = MixFrames(mixer, mixer.glideFrames() + 200);
    EXPECT_FLOAT_EQ(alone.back(), 0.2f);
}

TEST(VoiceMixerTest, StopFadesTheVoiceOutAndIgnoresVoicesItDoesNotKnow) {
    VoiceMixer mixer(Rate, Channels);
    const std::vector<float> clip(Rate, 0.5f);
    mixer.Start(7, &clip, 1.0f, NoAudioGroup);
    MixFrames(mixer, 500);
    mixer.Stop(0);
    mixer.Stop(8);
    EXPECT_EQ(mixer.activeVoices(), 1);
    mixer.Stop(7);
    const std::vector<float> out = MixFrames(mixer, 500);
    // The fade starts from the full level, not a step below it, and is exactly silent fadeFrames
    // later.
    EXPECT_FLOAT_EQ(out.front(), 0.5f);
    EXPECT_EQ(out[mixer.fadeFrames()], 0.0f);
    EXPECT_LE(LargestStep(out), 0.5f / static_cast<float>(mixer.fadeFrames()) * 1.01f);
    EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST(VoiceMixerTest, StartWhenEveryVoiceIsBusyTakesAFadingVoiceElseTheOldestAfterItsFade) {
    VoiceMixer mixer(Rate, Channels);
    const std::vector<float> quiet(Rate, 0.001f);
    const std::vector<float> loud(Rate, 0.3f);
    mixer.Start(1, &loud, 1.0f, NoAudioGroup);  // the oldest
    // Fills the mixer with one loud voice and MaxVoices - 1 quiet ones. The levels differ so that
    // the sum tells which voices sound.
    for (std::uint32_t id = 2; id <= static_cast<std::uint32_t>(VoiceMixer::MaxVoices); ++id) {
        mixer.Start(id, &quiet, 1.0f, NoAudioGroup);
    }
    MixFrames(mixer, 300);
    // A takeover is one fade out followed by one fade in, hence two fades and a few frames to
    // spare.
    const std::size_t settled = 2 * mixer.fadeFrames() + 10;

    // A voice that is stopping ends anyway: the new clip waits for it, and the oldest plays on.
    mixer.Stop(60);
    const std::vector<float> first(Rate, -0.2f);
    mixer.Start(1000, &first, 1.0f, NoAudioGroup);
    std::vector<float> out = MixFrames(mixer, settled);
    // Of the MaxVoices - 1 quiet voices, number 60 was stopped. This count needs MaxVoices to be
    // at least 60, or Stop(60) would match nothing.
    const float quietOnes = 0.001f * (VoiceMixer::MaxVoices - 2);
    EXPECT_NEAR(out.back(), 0.3f + quietOnes - 0.2f, 1e-4f);

    // With none fading, the oldest fades out and the new clip takes its place.
    const std::vector<float> second(Rate, -0.1f);
    mixer.Start(1001, &second, 1.0f, NoAudioGroup);
    out = MixFrames(mixer, settled);
    EXPECT_EQ(mixer.activeVoices(), VoiceMixer::MaxVoices);
    EXPECT_NEAR(out.back(), quietOnes - 0.2f - 0.1f, 1e-4f);
    // The two fades must run one after the other. Together they would step by (0.3 + 0.1) / fade,
    // above the 0.315 / fade allowed here.
    EXPECT_LE(LargestStep(out), 0.3f / static_cast<float>(mixer.fadeFrames()) * 1.05f)
        << "no click at the swap";

    mixer.Stop(1);  // already gone: nothing happens
    EXPECT_EQ(mixer.activeVoices(), VoiceMixer::MaxVoices);
}

TEST(VoiceMixerTest, LimiterKeepsAFullMixWithinFullScaleAndLeavesAQuietOneAlone) {
    VoiceMixer mixer(Rate, Channels);
    std::vector<float> noise(Rate / 4);
    unsigned state = 1;
    for (float& x : noise) {
        state = state * 1664525u + 1013904223u;
        // The shift leaves 24 bits, 0 to 16777215. Dividing by 2^23 and taking 1 away maps them
        // into [-1, 1): 0 gives -1 and 8388608 gives 0. The fixed start value makes the noise the
        // same on every run.
        x = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
    const std::vector<float> full(Rate / 4, 0.9f);
    for (std::uint32_t id = 1; id <= 100; ++id) {
        mixer.Start(id, id % 2 == 0 ? &noise : &full, 1.0f, NoAudioGroup);
    }
    const std::vector<float> crowded = MixFrames(mixer, Rate / 4);
    for (float x : crowded) {
        ASSERT_LE(std::fabs(x), 1.0f);
    }
    EXPECT_LT(mixer.limiter().gain(), 0.1f);
    EXPECT_GT(*std::max_element(crowded.begin(), crowded.end()), 0.9f) << "turned down, not silenced";

    MixFrames(mixer, 2 * Rate);  // the release
    const std::vector<float> clip(1000, 0.3f);
    mixer.Start(200, &clip, 1.0f, NoAudioGroup);
    EXPECT_FLOAT_EQ(MixFrames(mixer, 1000)[500], 0.3f);
    // The gain must be back at exactly 1; a release that merely came near it would fail here.
    EXPECT_EQ(mixer.limiter().gain(), 1.0f);
}

// Upward zero crossings per frame over [from, to).
double CrossingRate(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        // A sample of exactly 0 counts as above, so a crossing that lands on it is counted once,
        // on the way up from below.
        crossings += samples[i - 1] < 0.0f && samples[i] >= 0.0f ? 1 : 0;
    }
    return crossings / static_cast<double>(to - from);
}

TEST(VoiceMixerTest, RateOfOnePlaysTheClipUnchangedAndAnotherResamplesItSmoothly) {
    std::vector<float> sine(4800);
    for (std::size_t i = 0; i < sine.size(); ++i) {
        sine[i] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / Rate);
    }
    VoiceMixer plain(Rate, Channels);
    plain.Start(1, &sine, 0.8f, NoAudioGroup);
    VoiceMixer atOne(Rate, Channels);
    atOne.Start(1, &sine, 0.8f, NoAudioGroup, 1.0f);
    const std::vector<float> reference = MixFrames(plain, 5000);
    const std::vector<float> unchanged = MixFrames(atOne, 5000);
    ASSERT_EQ(reference, unchanged) << "a rate of 1 is the samples as they were, bit for bit";
    for (std::size_t i = plain.fadeFrames(); i + plain.fadeFrames() < sine.size(); ++i) {
        ASSERT_EQ(unchanged[i], sine[i] * 0.8f) << i;
    }

    VoiceMixer faster(Rate, Channels);
    faster.Start(1, &sine, 0.8f, NoAudioGroup, 1.05f);
    const std::vector<float> up = MixFrames(faster, 5000);
    // 4800 / 1.05 is 4571.4, so 4572 frames sound: the last, 4571, reads position 4799.55. The
    // check for sound looks one frame earlier, because the fade may bring the last one to zero.
    const std::size_t heard = static_cast<std::size_t>(std::ceil(4800 / 1.05));
    EXPECT_NE(up[heard - 2], 0.0f);
    for (std::size_t i = heard; i < up.size(); ++i) {
        ASSERT_EQ(up[i], 0.0f) << "ends sooner: " << i;
    }
    // Over this window the original rises through zero every 109.1 frames, 40 times, and the
    // faster one every 103.9, 42 times: 42 / 40 = 1.05. One crossing more or less would miss the
    // tolerance.
    EXPECT_NEAR(CrossingRate(up, 100, 4400) / CrossingRate(unchanged, 100, 4400), 1.05, 0.01);
    // The steepest step of a 440 Hz sine at 0.4 is about 0.023; an interpolated one is no steeper.
    EXPECT_LE(LargestStep(up), LargestStep(unchanged) * 1.06f) << "no clicks";

    // Halfway between two frames reads their mean (beyond the one-frame fade of this rate).
    const std::vector<float> ramp{0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.7f};
    VoiceMixer slower(48, 1);
    ASSERT_EQ(slower.fadeFrames(), 1u);
    slower.Start(1, &ramp, 1.0f, NoAudioGroup, 0.5f);
    std::vector<float> half(24);
    slower.Mix(half.data(), half.size());
    // At rate 0.5 output frame i reads position i / 2: frame 5 reads 2.5, between 0.2 and 0.3,
    // frame 6 reads sample 3 itself, and frame 15 reads 7.5. Ten samples last 20 frames, so frame
    // 20 is past the end.
    EXPECT_NEAR(half[5], 0.25f, 1e-6f);
    EXPECT_NEAR(half[6], 0.3f, 1e-6f);
    EXPECT_NEAR(half[15], 0.75f, 1e-6f);
    EXPECT_EQ(half[20], 0.0f) << "twice as long, then over";

    VoiceMixer stray(Rate, Channels);
    stray.Start(1, &sine, 0.8f, NoAudioGroup, std::nanf(""));
    EXPECT_EQ(MixFrames(stray, 5000), reference) << "a rate that is not a number plays at 1";
}

TEST(VoiceMixerTest, GainsThatAreNotNumbersAreSilence) {
    VoiceMixer mixer(Rate, Channels);
    const std::vector<float> clip(1000, 0.5f);
    mixer.Start(1, &clip, std::nanf(""), NoAudioGroup);
    mixer.SetGroupGain(2, std::nanf(""));
    mixer.Start(2, &clip, 1.0f, 2);
    mixer.Start(3, &clip, 1.0f, 9999);  // no such group: gain 1
    const std::vector<float> out = MixFrames(mixer, 1000);
    // Voice 3 alone makes the 0.5. A NaN left in the sum by the other two would fail the
    // comparison, since NaN equals nothing.
    EXPECT_FLOAT_EQ(out[500], 0.5f);
}

}  // namespace
}  // namespace volley
