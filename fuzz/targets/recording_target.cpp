// A recording given to `--replay`.
#include <sstream>
#include <string>

#include "app/headless_runner.h"
#include "app/replay/recording_format.h"
#include "app/replay/replay_playback.h"
#include "fuzz/targets/contract.h"
#include "fuzz/targets/fuzz_targets.h"
#include "fuzz/targets/sandbox.h"

namespace volley::fuzz {
namespace {

// Longer recordings are read but not played, so that an input plays in well under a second.
constexpr long long MostFramesPlayed = 600;

}  // namespace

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
    if (recording.frameCount > MostFramesPlayed) {
        return 0;
    }

    // A recording that reads plays, up to an action the game refuses (a control it cannot reach, an
    // override or a save record that does not fit), which ends the replay as an error of the recording.
    // The version, build and scene checks are left out: the corpus outlives the version that made it.
    Sandbox& sandbox = Sandbox::Get();
    sandbox.Clear();
    std::ostringstream out, err;
    const std::unique_ptr<ReplayPlayback> playback = ReplayPlayback::ForRecording(reread, {}, err);
    if (!playback) {
        FuzzRequire(!err.str().empty(), "a recording that cannot play says nothing of why");
        return 0;
    }
    RunOptions options;
    options.headless = true;
    options.scene = VOLLEY_DEFAULT_SCENE;
    options.assetsDir = std::filesystem::path(VOLLEY_DEFAULT_SCENE).parent_path().parent_path().string();
    options.report = (sandbox.work() / "report.json").string();
    const int status = RunRecordedGame(options, out, err, nullptr, *playback);
    FuzzRequire(
        status == 0 || (status == 2 && err.str().find("does not play in this game") != std::string::npos),
        "a recording that reads does not play (status " + std::to_string(status) + "): " + err.str());
    return 0;
}

}  // namespace volley::fuzz
