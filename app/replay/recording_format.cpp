/*
 * Encodes a game's header and frames into checksummed chunks and decodes them again. Times and
 * positions are mostly stored as differences and repeated names as indexes, so RecordingEncoder
 * and FramesDecoder must step the same running state in the same order, across chunk borders too.
 * The encoder is used as Begin, then AddFrame for each frame with TakeFramesChunk to collect what
 * has gathered, then EndChunk. ParseRecording verifies a chunk's checksum before decoding it,
 * takes a file cut after its header as an incomplete recording, and throws RecordingError for
 * content that breaks the format.
 */
#include "app/replay/recording_format.h"

#include <cmath>

#include "platform/core/bit_cast.h"

namespace volley {
namespace {

// The values are stored in the file, so renumbering them changes the format. ParseRecording tests
// the kind as a range, which needs them to stay contiguous.
enum ChunkKind : std::uint8_t { HeaderChunk = 1, FramesChunk = 2, EndChunkKind = 3 };
// What follows the flags byte of a frame's item, in the order time, actions, events. An item has
// at least one flag and at most one of the two time flags.
enum ItemFlags : std::uint8_t {
    TimeAsDouble = 0x01,
    TimeInMicros = 0x02,
    HasActions = 0x04,
    HasEvents = 0x08
};
// The first byte of a pointer event: the low three bits are its type, and RawX or RawY says that
// the coordinate is a plain float instead of a difference in 1/256 pixels.
enum EventFlags : std::uint8_t { TypeBits = 0x07, RawX = 0x10, RawY = 0x20 };

// Limits of the reader, far beyond what a game writes, so that a hostile file cannot ask for the memory.
constexpr std::uint64_t MaxChunkBytes = 16u << 20;
constexpr std::size_t MaxShortText = 1024;
constexpr std::size_t MaxOverrideText = 4096;
constexpr std::uint64_t MaxOverrides = 1024;
constexpr std::size_t MaxRecordText = 4u << 20;
constexpr std::size_t MaxNameText = 256;
constexpr std::uint64_t MaxNames = 4096;
constexpr std::uint64_t MaxScreenSide = 65536;
// Frames that carry nothing take no bytes, so the size of a chunk does not bound its frame count
// and a limit of its own is needed.
constexpr std::uint64_t MaxChunkFrames = std::uint64_t{1} << 32;
constexpr long long MaxFrames = 1LL << 40;
constexpr double MaxFrameSeconds = 86400.0;
// The same day as MaxFrameSeconds, in microseconds.
constexpr std::int64_t MaxMicros = 86400LL * 1000000;
constexpr std::int64_t MaxQuantized = std::int64_t{1} << 40;  // 1/256 pixels
constexpr int MaxPointerId = 1 << 30;
constexpr int LastEventType = static_cast<int>(InputEventType::TouchCancel);

// Rounds to the nearest microsecond. Encoder and decoder both take the base of a time difference
// from here, so they agree on it even after a time that is not whole microseconds.
std::int64_t MicrosOf(double seconds) {
    return std::llround(seconds * 1e6);
}

// The whole microseconds that are exactly `seconds`, or -1.
std::int64_t ExactMicros(double seconds) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(seconds >= 0.0 && seconds <= MaxFrameSeconds)) {
        return -1;
    }
    const std::int64_t micros = MicrosOf(seconds);
    // Divides back just as the decoder does. 0.016 gives 16000 and comes back equal; 1.0 / 60
    // gives 16667, which comes back as 0.016667, so the result is -1 and the time is stored as a
    // double.
    return static_cast<double>(micros) / 1e6 == seconds ? micros : -1;
}

// The 1/256 pixels that are exactly `value`, when there are.
bool Quantize(float value, std::int64_t& quantized) {
    // The bound is 2^32 pixels, which keeps the scaled value below 2^40 and the cast to an integer
    // defined.
    if (!std::isfinite(value) || std::fabs(value) >= static_cast<float>(MaxQuantized / 256)) {
        return false;
    }
    // A float times 256 is exact in a double, so a fraction left over means that the value is not
    // on the grid: 10.5 gives 2688, while 0.1f has a remainder and is refused.
    const double scaled = static_cast<double>(value) * 256.0;
    quantized = static_cast<std::int64_t>(scaled);
    // The bits are compared too because -0.0 equals 0.0 but would come back as 0.0; it has to go
    // as a raw float.
    return static_cast<double>(quantized) == scaled &&
           BitCast<std::uint32_t>(static_cast<float>(static_cast<double>(quantized) / 256.0)) ==
               BitCast<std::uint32_t>(value);
}

// The presence byte keeps an absent text apart from an empty one.
void WriteOptionalText(ByteWriter& out, const std::optional<std::string>& text) {
    out.Byte(text ? 1 : 0);
    if (text) {
        out.Text(*text);
    }
}

std::optional<std::string> ReadOptionalText(ByteReader& in, std::size_t maxLength, const char* field) {
    const std::uint8_t present = in.Byte();
    if (present > 1) {
        in.Fail(std::string("the presence of ") + field + " is neither 0 nor 1");
    }
    if (present == 0) {
        return std::nullopt;
    }
    return in.Text(maxLength, field);
}

float ReadFiniteFloat(ByteReader& in, const char* field) {
    const float value = in.Float();
    if (!std::isfinite(value)) {
        in.Fail(std::string(field) + " is not a finite number");
    }
    return value;
}

// The fields carry no tags, so their order is the format: DecodeHeader must read the same fields
// in the same order.
std::string EncodeHeader(const RecordingHeader& header) {
    ByteWriter out;
    out.Text(header.version);
    out.Text(header.buildKind);
    out.Text(header.origin);
    out.Text(header.sceneName);
    out.Text(header.sceneHash);
    out.Varint(header.sceneOverrides.size());
    for (const std::string& text : header.sceneOverrides) {
        out.Text(text);
    }
    out.Varint(header.randomSeed);
    out.Varint(header.shuffleSeed);
    out.Signed(header.launchTicks);
    WriteOptionalText(out, header.save);
    WriteOptionalText(out, header.preferences);
    out.Varint(static_cast<std::uint64_t>(header.screenWidth));
    out.Varint(static_cast<std::uint64_t>(header.screenHeight));
    out.Double(header.pixelRatio);
    out.Float(header.safeArea.x);
    out.Float(header.safeArea.y);
    out.Float(header.safeArea.width);
    out.Float(header.safeArea.height);
    return out.bytes();
}

RecordingHeader DecodeHeader(std::string_view payload) {
    ByteReader in(payload, "the header");
    RecordingHeader header;
    header.version = in.Text(MaxShortText, "the version");
    header.buildKind = in.Text(MaxShortText, "the build kind");
    header.origin = in.Text(MaxShortText, "the origin");
    header.sceneName = in.Text(MaxShortText, "the scene name");
    header.sceneHash = in.Text(MaxShortText, "the scene hash");
    const std::uint64_t overrides = in.Varint(MaxOverrides, "the count of scene overrides");
    for (std::uint64_t i = 0; i < overrides; ++i) {
        header.sceneOverrides.push_back(in.Text(MaxOverrideText, "a scene override"));
    }
    header.randomSeed = in.Varint();
    header.shuffleSeed = in.Varint();
    header.launchTicks = in.Signed();
    if (header.launchTicks < 0) {
        in.Fail("the launch time is before the calendar's start");
    }
    header.save = ReadOptionalText(in, MaxRecordText, "the save record");
    header.preferences = ReadOptionalText(in, MaxRecordText, "the preferences");
    header.screenWidth = static_cast<int>(in.Varint(MaxScreenSide, "the screen width"));
    header.screenHeight = static_cast<int>(in.Varint(MaxScreenSide, "the screen height"));
    if (header.screenWidth < 1 || header.screenHeight < 1) {
        in.Fail("the screen has no pixels");
    }
    header.pixelRatio = in.Double();
    // The negation also refuses NaN.
    if (!(header.pixelRatio > 0.0 && header.pixelRatio <= 64.0)) {
        in.Fail("the pixel ratio is not a number from 0 to 64");
    }
    header.safeArea.x = ReadFiniteFloat(in, "the safe area");
    header.safeArea.y = ReadFiniteFloat(in, "the safe area");
    header.safeArea.width = ReadFiniteFloat(in, "the safe area");
    header.safeArea.height = ReadFiniteFloat(in, "the safe area");
    // Bytes left over mean that the payload does not have this layout, even though its checksum
    // matched.
    if (!in.AtEnd()) {
        in.Fail("bytes after the header's last field");
    }
    return header;
}

// Reads the frames chunks as the encoder wrote them, keeping the state that their differences need.
class FramesDecoder {
  public:
    // Appends one chunk's frames to the recording. The payload is the first frame's number, the
    // frame count and then items; an item is the number of quiet frames before it, its flags and
    // the parts they announce. recording.frameCount stays at its value from before the chunk until
    // the end, because the frame numbers are reckoned from it.
    void Decode(std::string_view payload, Recording& recording) {
        ByteReader in(payload, "the frames after frame " + std::to_string(recording.frameCount));
        // After 120 frames the next chunk must start at 121, so a missing, repeated or misplaced
        // chunk is found here instead of shifting the differences that follow.
        const std::uint64_t first = in.Varint();
        if (first != static_cast<std::uint64_t>(recording.frameCount) + 1) {
            in.Fail("the chunk starts at frame " + std::to_string(first) + ", not " +
                    std::to_string(recording.frameCount + 1));
        }
        const std::uint64_t count = in.Varint(MaxChunkFrames, "the chunk's frame count");
        // Comparing with the room left avoids a sum that could pass the limit; frameCount itself
        // stays within MaxFrames because of this check.
        if (static_cast<long long>(count) > MaxFrames - recording.frameCount) {
            in.Fail("more frames than a recording holds");
        }
        std::uint64_t covered = 0;
        while (!in.AtEnd()) {
            const std::uint64_t quiet = in.Varint();
            // `covered` never passes `count`, so the subtraction cannot wrap. The item needs a
            // frame of its own, hence >=: with 10 frames and 4 covered, up to 5 may be quiet, and
            // then the item is frame 10 of the chunk.
            if (quiet >= count - covered || count == covered) {
                in.Fail("an item beyond the chunk's frames");
            }
            // Quiet frames repeat the last frame time, and at the start of a recording there is
            // none to repeat.
            if (!_haveSeconds && quiet > 0) {
                in.Fail("frames before the first frame time");
            }
            covered += quiet + 1;
            RecordedFrame frame;
            frame.frame = recording.frameCount + static_cast<long long>(covered);
            const std::uint8_t flags = in.Byte();
            // Refuses an item that carries nothing, bits without a meaning and two frame times at
            // once.
            if (flags == 0 || (flags & ~0x0F) != 0 || (flags & (TimeAsDouble | TimeInMicros)) == 0x03) {
                in.Fail("item flags " + std::to_string(flags) + " are not a valid combination");
            }
            if (!_haveSeconds && (flags & (TimeAsDouble | TimeInMicros)) == 0) {
                in.Fail("the first frame has no frame time");
            }
            if ((flags & TimeAsDouble) != 0) {
                const double seconds = in.Double();
                if (!(seconds >= 0.0 && seconds <= MaxFrameSeconds)) {
                    in.Fail("a frame time that is not a number of seconds from 0 to a day");
                }
                SetSeconds(seconds, frame);
            }
            if ((flags & TimeInMicros) != 0) {
                const std::int64_t difference = in.Signed();
                // The base is the previous time rounded, even when that was stored as a double:
                // after 1.0 / 60 it is 16667, and a difference of -667 gives 0.016 seconds.
                const std::int64_t base = MicrosOf(_seconds);
                // The base lies between 0 and MaxMicros, so neither bound overflows, and a
                // difference that passes gives a time within the day.
                if (difference < -base || difference > MaxMicros - base) {
                    in.Fail("a frame time that is not a number of seconds from 0 to a day");
                }
                SetSeconds(static_cast<double>(base + difference) / 1e6, frame);
            }
            if ((flags & HasActions) != 0) {
                ReadActions(in, frame);
            }
            if ((flags & HasEvents) != 0) {
                ReadEvents(in, frame);
            }
            recording.frames.push_back(std::move(frame));
        }
        // A chunk may hold no items when all its frames are quiet, but not before a frame time is
        // known.
        if (!_haveSeconds && count > 0) {
            in.Fail("frames without a frame time");
        }
        // Quiet frames after the last item have no entry of their own and are counted only here.
        recording.frameCount += static_cast<long long>(count);
    }

  private:
    void SetSeconds(double seconds, RecordedFrame& frame) {
        frame.frameSeconds = seconds;
        _seconds = seconds;
        _haveSeconds = true;
    }

    // An index equal to the number of known names announces a new one, whose text follows. With
    // two names known, 0 and 1 refer back and 2 adds a third. The table lasts over all chunks of a
    // recording.
    std::string ReadName(ByteReader& in) {
        const std::uint64_t index = in.Varint(_names.size(), "a name's index");
        if (index < _names.size()) {
            return _names[index];
        }
        if (_names.size() >= MaxNames) {
            in.Fail("more names than a recording holds");
        }
        std::string name = in.Text(MaxNameText, "a control's name");
        if (name.empty()) {
            in.Fail("a control without a name");
        }
        _names.push_back(name);
        return name;
    }

    void ReadActions(ByteReader& in, RecordedFrame& frame) {
        // An action takes at least one byte, so no true count exceeds the chunk's limit. Nothing
        // is reserved from the count: memory grows only as actions are actually read.
        const std::uint64_t count = in.Varint(MaxChunkBytes, "the count of actions");
        if (count == 0) {
            in.Fail("an empty list of actions");
        }
        for (std::uint64_t i = 0; i < count; ++i) {
            ControlAction action;
            const std::uint8_t kind = in.Byte();
            // Checked before the cast, since the switch below has no case for other values.
            if (kind < static_cast<std::uint8_t>(ControlAction::Kind::Click) ||
                kind > static_cast<std::uint8_t>(ControlAction::Kind::SafeArea)) {
                in.Fail("an action of unknown kind " + std::to_string(kind));
            }
            action.kind = static_cast<ControlAction::Kind>(kind);
            switch (action.kind) {
                case ControlAction::Kind::Click:
                    action.name = ReadName(in);
                    break;
                case ControlAction::Kind::Set:
                    action.name = ReadName(in);
                    action.value = in.Text(MaxNameText, "a control's value");
                    break;
                case ControlAction::Kind::Pause:
                case ControlAction::Kind::Resume:
                    break;
                case ControlAction::Kind::ScreenSize:
                    action.width = static_cast<int>(in.Varint(MaxScreenSide, "a screen width"));
                    action.height = static_cast<int>(in.Varint(MaxScreenSide, "a screen height"));
                    if (action.width < 1 || action.height < 1) {
                        in.Fail("a screen without pixels");
                    }
                    break;
                case ControlAction::Kind::SafeArea:
                    action.area.x = ReadFiniteFloat(in, "a safe area");
                    action.area.y = ReadFiniteFloat(in, "a safe area");
                    action.area.width = ReadFiniteFloat(in, "a safe area");
                    action.area.height = ReadFiniteFloat(in, "a safe area");
                    break;
            }
            frame.actions.push_back(std::move(action));
        }
    }

    // A raw coordinate leaves `previous` alone, as the encoder does, so the next difference counts
    // from the last quantized one. After 10.5 (2688) a difference of 128 gives 2816, which is
    // 11.0.
    float ReadCoordinate(ByteReader& in, bool raw, std::int64_t& previous) {
        if (raw) {
            return ReadFiniteFloat(in, "a pointer position");
        }
        const std::int64_t difference = in.Signed();
        // `previous` stays within MaxQuantized on both sides, so these bounds cannot overflow and
        // the sum keeps to the same range.
        if (difference < -MaxQuantized - previous || difference > MaxQuantized - previous) {
            in.Fail("a pointer position beyond the screens a game has");
        }
        previous += difference;
        return static_cast<float>(static_cast<double>(previous) / 256.0);
    }

    void ReadEvents(ByteReader& in, RecordedFrame& frame) {
        const std::uint64_t count = in.Varint(MaxChunkBytes, "the count of pointer events");
        if (count == 0) {
            in.Fail("an empty list of pointer events");
        }
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint8_t head = in.Byte();
            // Bit 0x08 and the two top bits have no meaning and must be clear. The type's range is
            // checked before the cast.
            if ((head & ~(TypeBits | RawX | RawY)) != 0 || (head & TypeBits) > LastEventType) {
                in.Fail("a pointer event of unknown form " + std::to_string(head));
            }
            InputEvent event;
            event.type = static_cast<InputEventType>(head & TypeBits);
            const std::int64_t id = in.Signed();
            // The range fits an int, so the narrowing below loses nothing.
            if (id < -MaxPointerId || id > MaxPointerId) {
                in.Fail("a pointer id beyond the range of pointers");
            }
            event.id = static_cast<int>(id);
            // X and Y have running values of their own, which go on from event to event, over
            // frames and chunks.
            event.position.x = ReadCoordinate(in, (head & RawX) != 0, _previousX);
            event.position.y = ReadCoordinate(in, (head & RawY) != 0, _previousY);
            frame.events.push_back(event);
        }
    }

    bool _haveSeconds = false;
    double _seconds = 0.0;
    std::int64_t _previousX = 0;
    std::int64_t _previousY = 0;
    std::vector<std::string> _names;
};

}  // namespace

// Kind, length, payload, then the checksum over all three, so that a damaged kind or length is
// covered as well as a damaged payload.
std::string RecordingChunk(std::uint8_t kind, const std::string& payload) {
    ByteWriter chunk;
    chunk.Byte(kind);
    chunk.Varint(payload.size());
    chunk.Bytes(payload);
    const std::uint32_t crc = Crc32(chunk.bytes());
    chunk.Fixed32(crc);
    return chunk.bytes();
}

bool RecordedFrame::operator==(const RecordedFrame& other) const {
    return frame == other.frame && frameSeconds == other.frameSeconds && actions == other.actions &&
           events.size() == other.events.size() &&
           std::equal(events.begin(), events.end(), other.events.begin(),
                      [](const InputEvent& a, const InputEvent& b) {
                          return a.type == b.type && a.id == b.id && a.position == b.position;
                      });
}

// The magic and the format number stand before the first chunk, so a reader can refuse another
// format without understanding its chunks.
std::string RecordingEncoder::Begin(const RecordingHeader& header) {
    ByteWriter start;
    start.Bytes(RecordingMagic);
    start.Varint(RecordingFormatVersion);
    return start.bytes() + RecordingChunk(HeaderChunk, EncodeHeader(header));
}

// The count before insertion becomes a new name's index, which is how ReadName recognizes that the
// text follows. A known name costs only its index.
void RecordingEncoder::Name(const std::string& name) {
    const auto [at, added] = _names.try_emplace(name, _names.size());
    _items.Varint(at->second);
    if (added) {
        _items.Text(name);
    }
}

// Writes no sign of which form it took: AddFrame has put that into the event's head with the same
// Quantize test, and the two must agree. `previous` moves only for a quantized value.
void RecordingEncoder::Coordinate(float value, std::int64_t& previous) {
    std::int64_t quantized = 0;
    if (Quantize(value, quantized)) {
        _items.Signed(quantized - previous);
        previous = quantized;
    } else {
        _items.Float(value);
    }
}

// Adds the next frame of the run, so it must be called for quiet frames too. A frame with nothing
// new is only counted; otherwise an item is appended to _items in the order in which FramesDecoder
// reads it.
void RecordingEncoder::AddFrame(double frameSeconds, const std::vector<ControlAction>& actions,
                                const std::vector<InputEvent>& events) {
    ++_frames;
    // The first frame's time counts as new whatever it is, because the decoder requires one there.
    const bool newTime =
        !_haveSeconds || BitCast<std::uint64_t>(frameSeconds) != BitCast<std::uint64_t>(_seconds);
    if (!newTime && actions.empty() && events.empty()) {
        ++_quiet;
        return;
    }
    _items.Varint(static_cast<std::uint64_t>(_quiet));
    _quiet = 0;
    std::uint8_t flags = 0;
    // Whole microseconds are preferred, as their difference is a short varint; other times take
    // the eight bytes of a double.
    const std::int64_t micros = newTime ? ExactMicros(frameSeconds) : -1;
    if (newTime) {
        flags |= micros >= 0 ? TimeInMicros : TimeAsDouble;
    }
    flags |= actions.empty() ? 0 : HasActions;
    flags |= events.empty() ? 0 : HasEvents;
    _items.Byte(flags);
    if ((flags & TimeInMicros) != 0) {
        _items.Signed(micros - MicrosOf(_seconds));
    } else if ((flags & TimeAsDouble) != 0) {
        _items.Double(frameSeconds);
    }
    // _seconds changes only after the difference from its old value has been written.
    if (newTime) {
        _seconds = frameSeconds;
        _haveSeconds = true;
    }
    if (!actions.empty()) {
        _items.Varint(actions.size());
        for (const ControlAction& action : actions) {
            _items.Byte(static_cast<std::uint8_t>(action.kind));
            switch (action.kind) {
                case ControlAction::Kind::Click:
                    Name(action.name);
                    break;
                case ControlAction::Kind::Set:
                    Name(action.name);
                    _items.Text(action.value);
                    break;
                case ControlAction::Kind::Pause:
                case ControlAction::Kind::Resume:
                    break;
                case ControlAction::Kind::ScreenSize:
                    _items.Varint(static_cast<std::uint64_t>(action.width));
                    _items.Varint(static_cast<std::uint64_t>(action.height));
                    break;
                case ControlAction::Kind::SafeArea:
                    _items.Float(action.area.x);
                    _items.Float(action.area.y);
                    _items.Float(action.area.width);
                    _items.Float(action.area.height);
                    break;
            }
        }
    }
    if (!events.empty()) {
        _items.Varint(events.size());
        for (const InputEvent& event : events) {
            // The head precedes the coordinates, so their form must be known beforehand; this
            // result is dropped and Coordinate quantizes again.
            std::int64_t ignored = 0;
            std::uint8_t head = static_cast<std::uint8_t>(event.type);
            head |= Quantize(event.position.x, ignored) ? 0 : RawX;
            head |= Quantize(event.position.y, ignored) ? 0 : RawY;
            _items.Byte(head);
            _items.Signed(event.id);
            Coordinate(event.position.x, _previousX);
            Coordinate(event.position.y, _previousY);
        }
    }
}

// Packs the frames added since the last call and starts the next chunk. With _chunkFirst 121 and
// _frames 240 the count is 120. Names, frame time and pointer positions are kept, so later chunks
// can be decoded only after this one.
std::string RecordingEncoder::TakeFramesChunk() {
    const long long count = _frames - _chunkFirst + 1;
    // Without new frames the result is empty, which a caller can append without effect.
    if (count <= 0) {
        return {};
    }
    ByteWriter payload;
    payload.Varint(static_cast<std::uint64_t>(_chunkFirst));
    payload.Varint(static_cast<std::uint64_t>(count));
    payload.Bytes(_items.bytes());
    _items.Clear();
    // Trailing quiet frames are already part of this chunk's count; left in place they would be
    // counted again before the next chunk's first item.
    _quiet = 0;
    _chunkFirst = _frames + 1;
    return RecordingChunk(FramesChunk, payload.bytes());
}

// Counts the frames of the whole run, including those not yet taken, so the last TakeFramesChunk
// must be written before it: ParseRecording refuses an end whose count differs from the chunks'.
std::string RecordingEncoder::EndChunk() const {
    ByteWriter payload;
    payload.Varint(static_cast<std::uint64_t>(_frames));
    return RecordingChunk(EndChunkKind, payload.bytes());
}

Recording ParseRecording(std::string_view bytes) {
    if (bytes.size() < RecordingMagic.size() || bytes.substr(0, RecordingMagic.size()) != RecordingMagic) {
        throw RecordingError("not a Volley recording (it does not start with " + std::string(RecordingMagic) +
                             ")");
    }
    ByteReader file(bytes.substr(RecordingMagic.size()), "the file's start");
    const std::uint64_t format = file.Varint();
    if (format != RecordingFormatVersion) {
        throw RecordingError("a recording of format " + std::to_string(format) + "; this game reads format " +
                             std::to_string(RecordingFormatVersion));
    }
    // From here `at` is the offset of the current chunk in the whole file, while a chunk's reader
    // counts from the chunk's own start.
    std::size_t at = RecordingMagic.size() + file.position();
    Recording recording;
    bool haveHeader = false;
    FramesDecoder frames;
    while (at < bytes.size()) {
        ByteReader chunk(bytes.substr(at), "the chunk at byte " + std::to_string(at));
        std::uint8_t kind = 0;
        std::uint64_t length = 0;
        try {
            kind = chunk.Byte();
            length = chunk.Varint();
        } catch (const RecordingError&) {
            break;  // cut inside the chunk's start: the game ended there
        }
        if (kind < HeaderChunk || kind > EndChunkKind) {
            chunk.Fail("a chunk of unknown kind " + std::to_string(kind));
        }
        // Tested before the cut below, so that an absurd length is reported as a fault instead of
        // passing for a file that ended early. It also keeps length + 4 from overflowing.
        if (length > MaxChunkBytes) {
            chunk.Fail("a chunk of " + std::to_string(length) + " bytes, more than a recording writes");
        }
        const std::size_t start = chunk.position();
        // The 4 are the checksum's bytes. A chunk that is not wholly there is dropped, and the
        // chunks before it still count.
        if (bytes.size() - at - start < length + 4) {
            break;  // cut inside the chunk: the game ended there
        }
        const std::string_view payload = bytes.substr(at + start, static_cast<std::size_t>(length));
        ByteReader crcReader(bytes.substr(at + start + payload.size(), 4), "a chunk's checksum");
        // Covers the kind and length bytes as well as the payload, just what RecordingChunk put
        // under the checksum.
        if (crcReader.Fixed32() != Crc32(bytes.substr(at, start + payload.size()))) {
            chunk.Fail("the chunk's checksum does not match: the file is damaged");
        }
        // Moved on before the payload is decoded, so that the end chunk can compare `at` with the
        // file's size.
        at += start + payload.size() + 4;
        if (!haveHeader && kind != HeaderChunk) {
            chunk.Fail("the first chunk is not the header");
        }
        if (haveHeader && kind == HeaderChunk) {
            chunk.Fail("a second header");
        }
        // The checks above leave exactly one header, at the front, so frames are decoded only once
        // it is known.
        if (kind == HeaderChunk) {
            recording.header = DecodeHeader(payload);
            haveHeader = true;
        } else if (kind == FramesChunk) {
            frames.Decode(payload, recording);
        } else {
            ByteReader end(payload, "the end chunk");
            const std::uint64_t count = end.Varint();
            if (count != static_cast<std::uint64_t>(recording.frameCount) || !end.AtEnd()) {
                end.Fail("the end counts " + std::to_string(count) + " frames, the chunks hold " +
                         std::to_string(recording.frameCount));
            }
            if (at != bytes.size()) {
                chunk.Fail("bytes after the end chunk");
            }
            // Set only here: a file that breaks off before its end chunk is returned with its
            // frames and complete still false.
            recording.complete = true;
        }
    }
    if (!haveHeader) {
        throw RecordingError("the recording ends before its header is whole");
    }
    return recording;
}

// Runs the recording through an encoder frame by frame and puts all frames into one chunk, so the
// bytes may differ from a file written in several chunks while the game they describe is the same.
std::string EncodeRecording(const Recording& recording) {
    RecordingEncoder encoder;
    std::string bytes = encoder.Begin(recording.header);
    double seconds = 0.0;
    std::size_t next = 0;
    const std::vector<ControlAction> noActions;
    const std::vector<InputEvent> noEvents;
    for (long long frame = 1; frame <= recording.frameCount; ++frame) {
        // Needs the frames in ascending order: an entry with a number already passed would match
        // no more and hold back those after it.
        if (next < recording.frames.size() && recording.frames[next].frame == frame) {
            const RecordedFrame& recorded = recording.frames[next++];
            // A frame without a time of its own repeats the current one, which the encoder then
            // does not write again.
            seconds = recorded.frameSeconds.value_or(seconds);
            encoder.AddFrame(seconds, recorded.actions, recorded.events);
        } else {
            encoder.AddFrame(seconds, noActions, noEvents);
        }
    }
    bytes += encoder.TakeFramesChunk();
    // A recording that was cut short stays marked so, because it gets no end chunk.
    if (recording.complete) {
        bytes += encoder.EndChunk();
    }
    return bytes;
}

}  // namespace volley
