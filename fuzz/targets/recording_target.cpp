// A recording given to `--replay`.
#include <string>

#include "app/replay/recording_format.h"
#include "fuzz/targets/contract.h"
#include "fuzz/targets/fuzz_targets.h"

namespace volley::fuzz {
int FuzzRecording(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Recording recording;
    try {
        recording = ParseRecording(bytes);
    } catch (const RecordingError& error) {
        FuzzRequire(std::string(error.what()).size() > 10, "a refused recording says nothing of why");
        return 0;
    }
    long long previous = 0;
    for (const RecordedFrame& frame : recording.frames) {
        FuzzRequire(frame.frame > previous && frame.frame <= recording.frameCount,
                    "a frame out of order or range");
        previous = frame.frame;
    }
    // What reads, written again, reads the same and writes the same bytes again.
    const std::string again = EncodeRecording(recording);
    const Recording reread = ParseRecording(again);
    FuzzRequire(reread.header == recording.header && reread.frameCount == recording.frameCount &&
                    reread.complete == recording.complete,
                "a recording written again reads otherwise");
    FuzzRequire(EncodeRecording(reread) == again, "a recording written twice gives other bytes");
    return 0;
}

}  // namespace volley::fuzz
