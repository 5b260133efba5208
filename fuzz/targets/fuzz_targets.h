#pragma once
// The fuzz targets: one plain function per reader of outside data. Each takes the bytes of one input,
// returns 0, and aborts (through FuzzRequire or a sanitizer) only when the reader breaks its contract.
// The libFuzzer programs of the fuzz preset call them, and the replay test of the normal build feeds
// them the seed corpora and the inputs of past crashes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace volley::fuzz {

using FuzzFunction = int (*)(const std::uint8_t* data, std::size_t size);

// The save file as the game finds it at launch: Base64, decryption, JSON record, and the start of a
// game from it. An unreadable file is kept aside with its bytes; a readable one leaves a readable save.
int FuzzSaveFile(const std::uint8_t* data, std::size_t size);
// The JSON text inside a save file: read as a progress record (which writes back to the same text
// when read again) and, encrypted as the game would, the start of a game from it.
int FuzzSaveRecord(const std::uint8_t* data, std::size_t size);
// The preference file: the start of a game with it. The player's own keys keep their values, or the
// file is kept aside with its bytes; what the game writes back reads without loss.
int FuzzPreferences(const std::uint8_t* data, std::size_t size);
// A scene description: a located SceneLoadError, or a scene that starts and runs a few frames.
int FuzzScene(const std::uint8_t* data, std::size_t size);
// An input script: a located InputScriptError, or commands with finite numbers that a short game plays.
int FuzzInputScript(const std::uint8_t* data, std::size_t size);
// A recording (`--replay`): a RecordingError with a reason, or a recording that writes back to what it
// read and plays (a few hundred frames at most) up to an action the game refuses.
int FuzzRecording(const std::uint8_t* data, std::size_t size);
// A command line (arguments separated by NUL bytes) run in a private folder: an exit status of 0, 1
// or 2, never an exception, and a message for every failure.
int FuzzCommandLine(const std::uint8_t* data, std::size_t size);

struct FuzzTarget {
    std::string_view name;  // the folder name under fuzz/corpus/
    FuzzFunction run;
};
std::span<const FuzzTarget> AllFuzzTargets();

}  // namespace volley::fuzz
