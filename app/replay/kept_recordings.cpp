/*
 * Picks a free file name for a new recording and deletes the oldest ones beyond a given number.
 * Both work on the same folder and rely on names that begin with a zero-padded UTC time, so that
 * sorting by name puts earlier times first.
 */
#include "app/replay/kept_recordings.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/services/date_time.h"

namespace volley {
namespace {

namespace fs = std::filesystem;

fs::path Folder(const std::string& dataDir) {
    return fs::path(dataDir) / "Replays";
}

}  // namespace

std::optional<std::string> NextKeptRecording(const std::string& dataDir) {
    std::error_code error;
    // A folder that already exists is not an error here.
    fs::create_directories(Folder(dataDir), error);
    if (error) {
        return std::nullopt;
    }
    const DateTimeParts now = DateTime::UtcNow().Parts();
    char name[64];
    std::snprintf(name, sizeof name, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour,
                  now.minute, now.second);
    // Two launches within a second get names of their own.
    for (int n = 0; n < 100; ++n) {
        const fs::path file =
            Folder(dataDir) / (std::string(name) + (n == 0 ? "" : "-" + std::to_string(n)) + ".vrec");
        if (!fs::exists(file, error)) {
            return file.string();
        }
    }
    return std::nullopt;
}

void PruneKeptRecordings(const std::string& dataDir, int keep) {
    std::error_code error;
    std::vector<fs::path> files;
    // A folder that cannot be opened sets the error, which ends the loop at once with nothing to
    // remove.
    for (fs::directory_iterator it(Folder(dataDir), error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() == ".vrec" && it->is_regular_file(error)) {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    const std::size_t kept = static_cast<std::size_t>(std::max(0, keep));
    // With 23 files and 20 to keep, indexes 0 to 2 go. Adding to i avoids an unsigned subtraction
    // that would wrap when there are fewer files than `kept`.
    for (std::size_t i = 0; i + kept < files.size(); ++i) {
        fs::remove(files[i], error);
    }
}

}  // namespace volley
