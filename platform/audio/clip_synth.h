#pragma once
// The game's own small synthesiser: a few short sounds made in code, so that the game sounds without
// shipping sample files. Each sound is shaped to the length it is asked for (its envelope scales with
// it), starts and ends at silence, peaks well below full scale so that a few overlap without reaching
// the limiter, and is the same, sample for sample, every time for a given length and rate.
//     "tick"    short bright tick (a block hit)
//     "crunch"  crunchy noise burst over a low thud (a block destroyed)
//     "chime"   rising bell-like chime (a pick-up)
//     "boom"    low falling boom with rumbling noise (a bomb)
//     "fall"    three soft notes stepping down (the game is over)
//     "fanfare" four bright notes rising to an octave (a new best round)
//     "click"   short soft knock, lower and rounder than the tick (a button pressed)
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace volley {

enum class SynthSound { Tick, Crunch, Chime, Boom, Fall, Fanfare, Click };

// nullopt for a name the synthesiser does not know.
std::optional<SynthSound> FindSynthSound(std::string_view name);
// The known names, quoted and separated by commas, for messages.
std::string SynthSoundNames();

// The longest clip that is given samples; a longer declared length plays this long. It keeps a stray
// length in a scene description from asking for gigabytes.
constexpr float MaxClipSeconds = 120.0f;

// The number of frames a clip of `seconds` (at most MaxClipSeconds) has at `sampleRate`: rounded to the
// nearest frame; 0 for no time, or a rate of 0.
std::size_t ClipFrames(float seconds, int sampleRate);

// Mono samples, ClipFrames(seconds, sampleRate) of them.
std::vector<float> SynthesizeClip(SynthSound sound, float seconds, int sampleRate);

}  // namespace volley
