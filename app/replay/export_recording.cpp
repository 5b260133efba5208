/*
 * Makes a new file in a given folder from a recording on disk. The bytes are read up to a size
 * limit, passed through ShareableRecording, written to a neighbour ending in .part and then
 * renamed to a name stamped with the time. A step that reports failure puts its reason in the
 * caller's error text and yields nothing.
 */
#include "app/replay/export_recording.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "app/replay/byte_codec.h"
#include "app/replay/replay_playback.h"
#include "app/replay/shared_recording.h"
#include "platform/services/read_regular_file.h"

namespace volley {

namespace fs = std::filesystem;

std::string ExportFolder(const std::string& fallback) {
    const char* home = std::getenv("HOME");
    std::error_code error;
    // Given an error code, is_directory answers false on failure instead of throwing, so an
    // unusable HOME leads to the fallback.
    if (home == nullptr || *home == '\0' || !fs::is_directory(home, error)) {
        return fallback;
    }
    const fs::path downloads = fs::path(home) / "Downloads";
    return fs::is_directory(downloads, error) ? downloads.string() : std::string(home);
}

std::optional<std::string> ExportRecording(const std::string& recording, const std::string& folder,
                                           std::string& error) {
    const RegularFileRead file = ReadRegularFile(recording, MaxRecordingBytes);
    if (!file.bytes) {
        error = "cannot read the recording " + recording + ": the path " + file.problem;
        return std::nullopt;
    }
    std::string bytes;
    try {
        bytes = ShareableRecording(*file.bytes);
    } catch (const RecordingError& failure) {
        error = recording + ": " + failure.what();
        return std::nullopt;
    }
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    fs::path path = fs::path(folder) / ("volley-replay-" + std::string(stamp) + ".vrec");
    for (int again = 2; fs::exists(path); ++again) {  // two exports in one second
        // The second name ends in "-2", as in volley-replay-20270104-213012-2.vrec, then "-3" and
        // so on until one is free.
        path = fs::path(folder) /
               ("volley-replay-" + std::string(stamp) + "-" + std::to_string(again) + ".vrec");
    }
    // Whole or not at all: a file the player sends is never half of one.
    const fs::path part = path.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << bytes;
        // Flushing before the test makes buffered bytes reach the file, so that a full disk shows
        // in the stream's state here.
        out.flush();
        if (!out) {
            error = "cannot write " + part.string();
            std::error_code ignored;
            fs::remove(part, ignored);
            return std::nullopt;
        }
    }
    std::error_code failed;
    // The block above has closed the stream, and both names lie in the same folder.
    fs::rename(part, path, failed);
    if (failed) {
        error = "cannot write " + path.string() + ": " + failed.message();
        fs::remove(part, failed);
        return std::nullopt;
    }
    return path.string();
}

}  // namespace volley
