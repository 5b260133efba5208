#pragma once
// The bytes of a recording. A file is a magic, a format version and a sequence of chunks, appended as the
// game goes, so that a game cut short by a crash keeps every chunk written before it:
//
//     file   = "VOLLEYRC" (8 bytes), format version (varint, 1), chunk...
//     chunk  = kind (1 byte), length (varint, at most 16 MiB), payload, CRC-32 of kind, length and payload
//              (4 bytes, little end first)
//     kinds  = 1 header (first, once), 2 frames (any number, in order), 3 end (last, at most once)
//
// Numbers are varints (7 bits a byte, low group first), signed ones zigzag varints; floats and doubles are
// their bit patterns, little end first; a text is a varint length and its bytes. The header holds, in this
// order: version, build kind, origin, scene name, scene hash (texts), the count of scene overrides and each
// one's text, the random seed and the shuffle seed (varints), the launch's UTC ticks (signed), the save
// (a byte 0 or 1, then the decoded record's text when 1), the preferences (the same), the screen's width
// and height (varints), the pixel ratio (double) and the safe area (x, y, width, height as floats).
//
// A frames chunk holds the number of its first frame and its frame count (varints), then one item for
// every frame that carries something; frames between items, and after the last one, repeat the frame time
// and carry nothing. An item is the count of such quiet frames before it (varint), a flags byte and what
// the flags announce, in this order:
//     0x01  a new frame time as a double
//     0x02  a new frame time in whole microseconds: the signed difference from the previous frame time's
//           microseconds (the window counts its frames in microseconds; a difference fits in a byte or two)
//     0x04  actions before the frame: a count, then each as its kind byte (ControlAction::Kind) and:
//           click: a name; set: a name and the value text; pause, resume: nothing; screen size: width and
//           height (varints); safe area: four floats. A name is an index into the names of the recording
//           so far; the index one past the last adds the name that follows as a text.
//     0x08  pointer events at the frame's start: a count, then each as a byte (the event type in the low
//           three bits; 0x10: x as a float, 0x20: y as a float), the pointer id (signed varint) and x and y,
//           each either a float or, without its bit, the signed difference in 1/256 pixels from the previous
//           such coordinate (positions of the window and the touch screen are whole or simple fractions).
// The first item of the recording is its frame 1 and sets the frame time. The end chunk holds the count of
// every frame of the run, the same as the frames chunks'.
//
// The reader takes the bytes as outside input: anything out of place is a RecordingError naming the part
// and the byte; a file cut inside a chunk reads as the game up to the last whole chunk (not complete).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/replay/byte_codec.h"
#include "app/replay/recording.h"

namespace volley {

inline constexpr std::string_view RecordingMagic = "VOLLEYRC";
inline constexpr std::uint64_t RecordingFormatVersion = 1;

// One chunk of a recording: its kind, the payload's length and bytes, and a CRC-32 over all three.
std::string RecordingChunk(std::uint8_t kind, const std::string& payload);

// Builds the bytes of a recording as the game goes.
class RecordingEncoder {
  public:
    // The file's beginning: magic, format version and the header chunk.
    std::string Begin(const RecordingHeader& header);
    // One frame: its real frame time, the actions done before it and the events polled at its start.
    void AddFrame(double frameSeconds, const std::vector<ControlAction>& actions,
                  const std::vector<InputEvent>& events);
    // A chunk of the frames added since the last one; empty when there are none.
    std::string TakeFramesChunk();
    // The end chunk; call after the last TakeFramesChunk.
    std::string EndChunk() const;

    long long frames() const { return _frames; }
    long long pendingFrames() const { return _frames - _chunkFirst + 1; }

  private:
    void Name(const std::string& name);
    void Coordinate(float value, std::int64_t& previous);

    ByteWriter _items;
    long long _frames = 0;
    long long _chunkFirst = 1;
    long long _quiet = 0;
    bool _haveSeconds = false;
    double _seconds = 0.0;
    std::int64_t _previousX = 0;
    std::int64_t _previousY = 0;
    std::unordered_map<std::string, std::uint64_t> _names;
};

// Reads a whole recording; throws RecordingError.
Recording ParseRecording(std::string_view bytes);
// The bytes of a recording read before (one frames chunk; the end chunk when it is complete): a
// recording changed in memory written again, as ParseRecording reads it back.
std::string EncodeRecording(const Recording& recording);

}  // namespace volley
