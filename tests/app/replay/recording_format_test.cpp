// The recording's bytes: what the encoder writes reads back exactly, a file cut short reads as the game up
// to its last whole chunk, and damaged or hostile bytes are a RecordingError, never a crash.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/replay/byte_codec.h"
#include "app/replay/recording_format.h"
#include "platform/core/bit_cast.h"

namespace volley {
namespace {

// Values that a careless encoding would spoil: a seed using all 64 bits, launch ticks above 2^53
// that a double could not hold exactly, and preferences that are absent and must read back as
// absent, not as empty text.
RecordingHeader SampleHeader() {
    RecordingHeader header;
    header.version = "1.2.3";
    header.buildKind = "Debug Linux x86_64";
    header.origin = "input script";
    header.sceneName = "main.json";
    header.sceneHash = "0123456789abcdef0123456789abcdef01234567";
    header.sceneOverrides = {"BallsSpawner._speed=12", "ItemsGenerator._cellCount=7"};
    header.randomSeed = 0xFFFFFFFFFFFFFFFFull;
    header.shuffleSeed = 7;
    header.launchTicks = 638712345678901234;
    header.save = R"({"Round":12})";
    header.preferences = std::nullopt;
    header.screenWidth = 1080;
    header.screenHeight = 2340;
    header.pixelRatio = 2.625;
    header.safeArea = Rect{0.0f, 48.5f, 1080.0f, 2200.0f};
    return header;
}

// One frame written out in full, with its own time even when that equals the time before. A
// RecordedFrame may leave its time out, so Expand turns a recording into this form before the two
// are compared.
struct Frame {
    double seconds;
    std::vector<ControlAction> actions;
    std::vector<InputEvent> events;
};

// Frames of every kind: a fixed headless time, window times in whole microseconds and not, quiet runs,
// every action, events at whole, fractional and arbitrary positions (and -0, which is not +0).
std::vector<Frame> SampleFrames() {
    // A sixtieth of a second is no whole number of microseconds, so it must survive as an exact
    // double.
    std::vector<Frame> frames;
    for (int i = 0; i < 50; ++i) {
        frames.push_back({1.0 / 60.0, {}, {}});
    }
    // ResumeButton is named twice in this frame, so the second click refers to a name the
    // recording already holds.
    frames.push_back({1.0 / 60.0,
                      {{ControlAction::Kind::Click, "ResumeButton"},
                       {ControlAction::Kind::Set, "SfxSlider", "0.25"},
                       {ControlAction::Kind::Pause},
                       {ControlAction::Kind::Resume},
                       {ControlAction::Kind::ScreenSize, "", "", 540, 960},
                       {ControlAction::Kind::SafeArea, "", "", 0, 0, Rect{1.0f, 2.0f, 530.0f, 900.0f}},
                       {ControlAction::Kind::Click, "ResumeButton"}},
                      {}});
    frames.push_back({0.016667,
                      {},
                      {{InputEventType::MouseDown, Vector2(270.0f, 480.5f), 0},
                       {InputEventType::PointerMove, Vector2(271.25f, -0.0f), 0},
                       {InputEventType::TouchMove, Vector2(123.456789f, 1e7f), -5},
                       {InputEventType::TouchCancel, Vector2(-3.0f, 0.00390625f), 1 << 20}}});
    for (int i = 0; i < 30; ++i) {
        frames.push_back({0.016 + 0.000013 * i, {}, {}});
    }
    // A frame time of zero is a real value: it must replace the time of the frame before and then
    // hold for the ten quiet frames after it, rather than read as no time given.
    frames.push_back({0.0, {}, {{InputEventType::MouseUp, Vector2(271.0f, 480.0f), 0}}});
    for (int i = 0; i < 10; ++i) {
        frames.push_back({0.0, {}, {}});
    }
    return frames;
}

// Cuts the frames into chunks of `chunkEvery`, then takes whatever is left: the 93 sample frames
// at 25 a chunk give three full chunks and one of 18. Without `end` the bytes stop like those of a
// recording that was interrupted, and with no frames they are the bare start of a file that other
// tests build on.
std::string Encode(const RecordingHeader& header, const std::vector<Frame>& frames, bool end,
                   std::size_t chunkEvery = 25) {
    RecordingEncoder encoder;
    std::string bytes = encoder.Begin(header);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        encoder.AddFrame(frames[i].seconds, frames[i].actions, frames[i].events);
        if ((i + 1) % chunkEvery == 0) {
            bytes += encoder.TakeFramesChunk();
        }
    }
    bytes += encoder.TakeFramesChunk();
    if (end) {
        bytes += encoder.EndChunk();
    }
    return bytes;
}

// The frames as a player sees them: each frame's time, actions and events.
std::vector<Frame> Expand(const Recording& recording) {
    std::vector<Frame> frames;
    double seconds = 0.0;
    std::size_t next = 0;
    for (long long frame = 1; frame <= recording.frameCount; ++frame) {
        Frame expanded{seconds, {}, {}};
        // Frames are numbered from 1, and those in which nothing changed have no entry. The single
        // cursor `next` relies on the entries being in ascending order. With entries at frames 1
        // and 51, frames 2 to 50 repeat the time of frame 1 and carry no actions or events.
        if (next < recording.frames.size() && recording.frames[next].frame == frame) {
            const RecordedFrame& recorded = recording.frames[next++];
            seconds = recorded.frameSeconds.value_or(seconds);
            expanded = Frame{seconds, recorded.actions, recorded.events};
        }
        frames.push_back(expanded);
    }
    return frames;
}

void ExpectSameFrames(const std::vector<Frame>& expected, const std::vector<Frame>& actual) {
    // A mismatch returns from this helper before the loop can index past the shorter list; the
    // calling test goes on.
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        // Bits are compared because == takes -0 and +0 for equal and would hide a lost sign.
        EXPECT_EQ(BitCast<std::uint64_t>(expected[i].seconds), BitCast<std::uint64_t>(actual[i].seconds));
        EXPECT_EQ(expected[i].actions, actual[i].actions);
        ASSERT_EQ(expected[i].events.size(), actual[i].events.size());
        for (std::size_t e = 0; e < expected[i].events.size(); ++e) {
            const InputEvent& a = expected[i].events[e];
            const InputEvent& b = actual[i].events[e];
            EXPECT_EQ(a.type, b.type);
            EXPECT_EQ(a.id, b.id);
            EXPECT_EQ(BitCast<std::uint32_t>(a.position.x), BitCast<std::uint32_t>(b.position.x));
            EXPECT_EQ(BitCast<std::uint32_t>(a.position.y), BitCast<std::uint32_t>(b.position.y));
        }
    }
}

TEST(RecordingFormat, ReadsBackExactlyWhatWasWritten) {
    const std::vector<Frame> frames = SampleFrames();
    // One frame a chunk makes each chunk stand alone, 25 puts boundaries inside the quiet runs,
    // and 1000 exceeds the 93 frames, so all share a chunk.
    for (const std::size_t chunkEvery : {std::size_t{1}, std::size_t{25}, std::size_t{1000}}) {
        SCOPED_TRACE("a chunk every " + std::to_string(chunkEvery) + " frames");
        const Recording recording = ParseRecording(Encode(SampleHeader(), frames, true, chunkEvery));
        EXPECT_TRUE(recording.complete);
        EXPECT_EQ(recording.header, SampleHeader());
        EXPECT_EQ(recording.frameCount, static_cast<long long>(frames.size()));
        ExpectSameFrames(frames, Expand(recording));
        // Written again, it reads the same.
        ExpectSameFrames(frames, Expand(ParseRecording(EncodeRecording(recording))));
    }
}

TEST(RecordingFormat, QuietFramesCostNothingAndAWindowFrameAFewBytes) {
    RecordingEncoder headless;
    // The header bytes that Begin returns are left out, so the size measured below is that of the
    // frames alone.
    headless.Begin(SampleHeader());
    for (int i = 0; i < 216000; ++i) {
        headless.AddFrame(1.0 / 60.0, {}, {});
    }
    EXPECT_LT(headless.TakeFramesChunk().size(), 32u) << "an hour of frames that carry nothing";
    RecordingEncoder window;
    window.Begin(SampleHeader());
    for (int i = 0; i < 1000; ++i) {
        // Times run from 16567 to 16766 microseconds and no two neighbours are equal, so each
        // frame has to carry its own. The limit of 4000 bytes allows four a frame.
        window.AddFrame((16667 + (i * 37) % 200 - 100) / 1e6, {}, {});
    }
    EXPECT_LE(window.TakeFramesChunk().size(), 4000u) << "paced frames of the window";
}

TEST(RecordingFormat, AFileCutShortReadsAsTheGameUpToItsLastWholeChunk) {
    const std::vector<Frame> frames = SampleFrames();
    const std::string whole = Encode(SampleHeader(), frames, true);
    // The length of a file holding just its header: any shorter cut must throw, while a cut
    // exactly here reads as an incomplete game of no frames.
    const std::size_t headerEnd = Encode(SampleHeader(), {}, false).size();
    long long previous = 0;
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE("cut at byte " + std::to_string(cut));
        const std::string_view bytes(whole.data(), cut);
        if (cut < headerEnd) {
            EXPECT_THROW(ParseRecording(bytes), RecordingError);
            continue;
        }
        const Recording recording = ParseRecording(bytes);
        EXPECT_FALSE(recording.complete);
        // A longer cut may add frames but never lose any, and what is read must be a prefix of the
        // frames written.
        EXPECT_GE(recording.frameCount, previous);
        previous = recording.frameCount;
        const std::vector<Frame> read = Expand(recording);
        ExpectSameFrames(std::vector<Frame>(frames.begin(), frames.begin() + static_cast<long>(read.size())),
                         read);
    }
    // The longest cut lacks just the last byte, which belongs to the end chunk, so all the frames
    // are back although the recording is not complete.
    EXPECT_EQ(previous, static_cast<long long>(frames.size()));
}

TEST(RecordingFormat, EveryDamagedByteIsAClearErrorOrReadsSafely) {
    const std::string whole = Encode(SampleHeader(), SampleFrames(), true);
    int refused = 0;
    for (std::size_t at = 0; at < whole.size(); ++at) {
        // The three masks turn the lowest bit, the highest bit and all eight bits of the byte.
        for (const std::uint8_t flip : {0x01, 0x80, 0xFF}) {
            std::string damaged = whole;
            damaged[at] = static_cast<char>(damaged[at] ^ flip);
            try {
                // Reading without an error is allowed here. An exception of another type is not
                // caught below and fails the test.
                ParseRecording(damaged);
            } catch (const RecordingError& error) {
                EXPECT_FALSE(std::string(error.what()).empty());
                ++refused;
            }
        }
    }
    // The checksums catch nearly everything; a flip in a chunk's length reads as a file cut there.
    EXPECT_GT(refused, static_cast<int>(whole.size() * 3 * 9 / 10));
}

// A chunk with a right checksum around any payload, to reach the checks behind the checksum.
const auto ChunkOf = RecordingChunk;

// Writes the varints first and then appends `tail` as raw bytes, for the parts of a payload that
// are not varints, such as flags and doubles.
std::string Payload(const std::vector<std::uint64_t>& varints, const std::string& tail = "") {
    ByteWriter out;
    for (const std::uint64_t value : varints) {
        out.Varint(value);
    }
    return out.bytes() + tail;
}

TEST(RecordingFormat, HostileFilesAreRefusedWithWhatIsWrong) {
    const std::string start = Encode(SampleHeader(), {}, false);
    // A valid payload for one frame: it starts at frame 1, counts one frame, has no gap before its
    // item, and the item's flag byte announces the eight bytes of a time, here 0.0. The cases
    // below mostly bend one of these parts.
    const std::string frame = Payload({1, 1, 0}, std::string("\x01", 1) + std::string(8, '\0'));
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // The same payload with a NaN for its time. Its checksum will be right, so the check on the
    // value itself has to refuse it.
    std::string nanTime = Payload({1, 1, 0}, std::string("\x01", 1));
    ByteWriter nan;
    nan.Double(std::numeric_limits<double>::quiet_NaN());
    nanTime += nan.bytes();
    // Chunk kind 2 holds frames and kind 3 the end with its frame count. A chunk running past the
    // end of the file otherwise reads as a cut, so the huge length needs a refusal of its own. The
    // second header is `start` without its magic and format byte.
    const std::vector<Case> cases = {
        {"another file", "PNG\x89 not a recording", "not a Volley recording"},
        {"a later format", std::string(RecordingMagic) + "\x02", "format 2"},
        {"a chunk of unknown kind", start + ChunkOf(9, ""), "unknown kind 9"},
        {"frames before the header", std::string(RecordingMagic) + "\x01" + ChunkOf(2, frame),
         "not the header"},
        {"a second header", start + start.substr(RecordingMagic.size() + 1), "a second header"},
        {"a frame out of order", start + ChunkOf(2, Payload({5, 1})), "starts at frame 5"},
        {"an item beyond its chunk", start + ChunkOf(2, Payload({1, 1, 3}, "\x01")), "beyond the chunk"},
        {"a frame time that is not a number", start + ChunkOf(2, nanTime), "frame time"},
        {"frames without a time", start + ChunkOf(2, Payload({1, 10})), "without a frame time"},
        {"unknown item flags", start + ChunkOf(2, Payload({1, 1, 0}, "\x43")), "not a valid combination"},
        {"an end that miscounts", start + ChunkOf(2, frame) + ChunkOf(3, Payload({2})), "the end counts 2"},
        {"bytes after the end", start + ChunkOf(3, Payload({0})) + "x", "after the end"},
        {"a huge chunk", start + std::string("\x02\xff\xff\xff\xff\x0f", 6), "more than a recording writes"},
        {"a name index from nowhere",
         start +
             ChunkOf(2, Payload({1, 1, 0}, std::string("\x05", 1) + std::string(8, '\0') + "\x01\x01\x07")),
         "name's index"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ParseRecording(c.bytes);
            ADD_FAILURE() << "read without an error";
        } catch (const RecordingError& error) {
            // The fragment shows that the intended check refused the file, and not an earlier one
            // that happened to fail first.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace volley
