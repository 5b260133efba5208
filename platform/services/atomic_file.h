#pragma once
// Replacing a file that holds the player's data without ever leaving it half written.
//
// WriteFileAtomically writes the bytes to a temporary file in the same directory, flushes it to the
// disk (fsync), renames it over the target and flushes the directory. A failure at any step removes
// the temporary file, leaves the previous file as it was, and throws std::filesystem::filesystem_error
// naming the path and the step. The directory must exist. The temporary file is ".NAME.tmp-XXXXXX"
// beside the target; one of this target's that has stood untouched for a minute was left by a process
// killed in the middle of a write, and the next write removes it.
// Main thread only (the test hook is process-wide).
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace volley {

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

namespace AtomicFileTestHook {
// Makes every following write fail after `bytes` bytes reached the temporary file, as a full disk or a
// crash would; std::nullopt restores normal writes.
void FailWritesAfter(std::optional<std::size_t> bytes);
}  // namespace AtomicFileTestHook

}  // namespace volley
