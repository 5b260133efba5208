#include "platform/audio/clip_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace volley {
namespace {

constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;

struct NamedSound {
    std::string_view name;
    SynthSound sound;
};
constexpr std::array<NamedSound, 7> Sounds{{{"tick", SynthSound::Tick},
                                            {"crunch", SynthSound::Crunch},
                                            {"chime", SynthSound::Chime},
                                            {"boom", SynthSound::Boom},
                                            {"fall", SynthSound::Fall},
                                            {"fanfare", SynthSound::Fanfare},
                                            {"click", SynthSound::Click}}};

// A fixed-seed generator of its own, so that a clip never depends on the game's random state.
class Noise {
  public:
    // The seed must not be 0: the shifts and exclusive-ors in Next would leave a zero state at
    // zero, and each draw would return -1.
    explicit Noise(std::uint32_t seed) : _state(seed) {}
    // Uniform in [-1, 1).
    float Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        // The divisor is 2 to the 31st, half the state's range, so a state of that size gives 0.
        return static_cast<float>(_state) / 2147483648.0f - 1.0f;
    }

  private:
    std::uint32_t _state;
};

// Every sound: a short rise so it starts at silence, and a fade over its last 8 milliseconds so it
// ends there without a click, whatever its own decay left.
float Edges(std::size_t i, std::size_t frames, int sampleRate) {
    const float rise = 0.001f * static_cast<float>(sampleRate);
    const float fall = 0.008f * static_cast<float>(sampleRate);
    const float fromStart = static_cast<float>(i) / rise;
    const float toEnd = static_cast<float>(frames - 1 - i) / fall;
    return std::clamp(std::min(fromStart, toEnd), 0.0f, 1.0f);
}

void Tick(std::vector<float>& out, int rate) {
    Noise noise(0x7a11u);
    const float seconds = static_cast<float>(out.size()) / static_cast<float>(rate);
    // A fifth of the clip, so the envelope has fallen to e^-5, about 0.007, by the end at any
    // length.
    const float decay = seconds / 5.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float body = 0.7f * std::sin(TwoPi * 2400.0f * t) + 0.3f * std::sin(TwoPi * 3700.0f * t);
        const float click = t < 0.003f ? noise.Next() * (1.0f - t / 0.003f) : 0.0f;
        out[i] = 0.45f * std::exp(-t / decay) * (body + 0.6f * click);
    }
}

// A two-pole low-pass (two one-pole stages) at `cutoff` Hz: noise keeps its grit below it and loses the
// hiss above, up to the top of the band, that a held or raw noise has.
class LowPass {
  public:
    LowPass(float cutoff, int rate) : _k(1.0f - std::exp(-TwoPi * cutoff / static_cast<float>(rate))) {}
    float operator()(float x) {
        _a += _k * (x - _a);
        _b += _k * (_a - _b);
        return _b;
    }

  private:
    float _k;
    float _a = 0.0f;
    float _b = 0.0f;
};

void Crunch(std::vector<float>& out, int rate) {
    Noise noise(0xc2u);
    const float seconds = static_cast<float>(out.size()) / static_cast<float>(rate);
    const float decay = seconds / 4.0f;
    float held = 0.0f;
    std::size_t holdLeft = 0;
    float thudPhase = 0.0f;
    LowPass band(6000.0f, rate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        // Noise held for a varying few samples: coarse, gritty grains rather than a smooth hiss.
        if (holdLeft == 0) {
            held = noise.Next();
            holdLeft = 2 + static_cast<std::size_t>((noise.Next() + 1.0f) * 6.0f);
        }
        --holdLeft;
        thudPhase += TwoPi * (180.0f - 80.0f * std::min(t / seconds, 1.0f)) / static_cast<float>(rate);
        const float thud = std::sin(thudPhase) > 0.0f ? 1.0f : -1.0f;
        out[i] = std::exp(-t / decay) * band(0.55f * held + 0.18f * thud * std::exp(-t / (decay * 0.5f)));
    }
}

void Chime(std::vector<float>& out, int rate) {
    const float seconds = static_cast<float>(out.size()) / static_cast<float>(rate);
    float phase = 0.0f;
    float overtone = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float progress = std::min(t / seconds, 1.0f);
        // An octave's glide, quick at first: it reads as a rising two-note chime.
        const float pitch = 660.0f * std::pow(2.0f, std::sqrt(progress));
        phase += TwoPi * pitch / static_cast<float>(rate);
        // The overtone keeps its own phase, since 2.76 is not a whole multiple and wrapping or
        // reusing the main phase would not give it.
        overtone += TwoPi * pitch * 2.76f / static_cast<float>(rate);
        const float ring = std::exp(-progress * 2.5f);
        out[i] = 0.4f * ring * (std::sin(phase) + 0.25f * std::sin(overtone) * std::exp(-progress * 6.0f));
    }
}

void Boom(std::vector<float>& out, int rate) {
    Noise noise(0xb00bu);
    const float seconds = static_cast<float>(out.size()) / static_cast<float>(rate);
    float phase = 0.0f;
    float rumble = 0.0f;
    // One-pole low-pass at about 400 Hz: the noise rumbles instead of hissing.
    const float smoothing = 1.0f - std::exp(-TwoPi * 400.0f / static_cast<float>(rate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float progress = std::min(t / seconds, 1.0f);
        // Starts at 120 Hz and drops towards 40 Hz, reaching about 40.2 Hz at the end.
        phase += TwoPi * (40.0f + 80.0f * std::exp(-progress * 6.0f)) / static_cast<float>(rate);
        // Moves a fixed fraction of the way to each new noise value, about 5% at 48000 Hz. The
        // filter takes away much of the noise's level, and the factor 2.2 below raises it again.
        rumble += smoothing * (noise.Next() - rumble);
        const float body = std::sin(phase) * std::exp(-progress * 3.0f);
        const float grit = 2.2f * rumble * std::exp(-progress * 4.5f);
        out[i] = 0.55f * body + 0.3f * grit;
    }
}

// Notes one after another, each an equal share of the clip: a soft sine with a little of its octave,
// struck and decaying, every note faded in and out over a few milliseconds so that the steps between
// them do not click.
template <std::size_t N>
void Notes(std::vector<float>& out, int rate, const std::array<float, N>& pitches, float level, float ring) {
    const std::size_t each = std::max<std::size_t>(1, out.size() / N);
    const float edge = 0.003f * static_cast<float>(rate);
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::size_t note = std::min(i / each, N - 1);
        const std::size_t into = i - note * each;
        const std::size_t length = note == N - 1 ? out.size() - note * each : each;
        const float t = static_cast<float>(into) / static_cast<float>(rate);
        const float noteSeconds = static_cast<float>(length) / static_cast<float>(rate);
        phase += TwoPi * pitches[note] / static_cast<float>(rate);
        const float fade = std::clamp(
            std::min(static_cast<float>(into), static_cast<float>(length - 1 - into)) / edge, 0.0f, 1.0f);
        const float decay = std::exp(-t / (noteSeconds * ring));
        out[i] = level * fade * decay * (std::sin(phase) + 0.3f * std::sin(2.0f * phase));
    }
}

void Fall(std::vector<float>& out, int rate) {
    Notes(out, rate, std::array<float, 3>{392.0f, 330.0f, 262.0f}, 0.32f, 0.6f);  // G4, E4, C4
}

void Fanfare(std::vector<float>& out, int rate) {
    Notes(out, rate, std::array<float, 4>{523.0f, 659.0f, 784.0f, 1047.0f}, 0.3f, 0.8f);  // C5 E5 G5 C6
}

// A knock that drops from 1.4 kHz to 700 Hz as it dies, with a breath of filtered noise as its
// attack: soft enough to hear at every press of a menu, distinct from the bright block tick.
void Click(std::vector<float>& out, int rate) {
    Noise noise(0xc11cu);
    LowPass band(3000.0f, rate);
    const float seconds = static_cast<float>(out.size()) / static_cast<float>(rate);
    const float decay = seconds / 6.0f;
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float progress = std::min(t / seconds, 1.0f);
        phase += TwoPi * (700.0f + 700.0f * std::exp(-progress * 5.0f)) / static_cast<float>(rate);
        const float attack = band(noise.Next()) * std::exp(-t / 0.002f);
        out[i] = 0.4f * std::exp(-t / decay) * (std::sin(phase) + 0.8f * attack);
    }
}

}  // namespace

std::optional<SynthSound> FindSynthSound(std::string_view name) {
    for (const NamedSound& named : Sounds) {
        if (named.name == name) {
            return named.sound;
        }
    }
    return std::nullopt;
}

std::string SynthSoundNames() {
    std::string names;
    for (const NamedSound& named : Sounds) {
        names += (names.empty() ? "\"" : ", \"") + std::string(named.name) + "\"";
    }
    return names;
}

std::size_t ClipFrames(float seconds, int sampleRate) {
    // The negated comparison also turns a NaN length into 0 frames.
    if (!(seconds > 0.0f) || sampleRate <= 0) {
        return 0;
    }
    // The cap is applied before the conversion to a count, so even an infinite length gives a
    // bounded buffer.
    const double kept = std::min(static_cast<double>(seconds), static_cast<double>(MaxClipSeconds));
    // Rounds instead of truncating: 0.7 as a float is slightly under 0.7, and at 48000 Hz
    // truncation would give 33599 frames, not 33600.
    return static_cast<std::size_t>(std::llround(kept * sampleRate));
}

std::vector<float> SynthesizeClip(SynthSound sound, float seconds, int sampleRate) {
    std::vector<float> out(ClipFrames(seconds, sampleRate), 0.0f);
    if (out.empty()) {
        return out;
    }
    switch (sound) {
        case SynthSound::Tick:
            Tick(out, sampleRate);
            break;
        case SynthSound::Crunch:
            Crunch(out, sampleRate);
            break;
        case SynthSound::Chime:
            Chime(out, sampleRate);
            break;
        case SynthSound::Boom:
            Boom(out, sampleRate);
            break;
        case SynthSound::Fall:
            Fall(out, sampleRate);
            break;
        case SynthSound::Fanfare:
            Fanfare(out, sampleRate);
            break;
        case SynthSound::Click:
            Click(out, sampleRate);
            break;
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] *= Edges(i, out.size(), sampleRate);
    }
    return out;
}

}  // namespace volley
