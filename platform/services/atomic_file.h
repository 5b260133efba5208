#pragma once
// Replacing a file that holds the player's data without ever leaving it half written.
//
// WriteFileAtomically writes the bytes to a temporary file in the same directory, flushes it to the
// disk (fsync), renames it over the target and flushes the directory. A failure at any step removes
// the temporary file, leaves the previous file as it was, and throws std::filesystem::filesystem_error
// naming the path and the step. The directory must exist.
// Main thread only (the test hook is process-wide).
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace volley {

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

namespace AtomicFileHooks {
// Called after every file replaced by WriteFileAtomically, with its path: a back end whose files live in
// memory (the browser's storage) writes them out then. An empty listener removes it.
void SetReplacedListener(std::function<void(const std::filesystem::path&)> listener);
}  // namespace AtomicFileHooks

namespace AtomicFileTestHook {
// Makes every following write fail after `bytes` bytes reached the temporary file, as a full disk or a
// crash would; std::nullopt restores normal writes.
void FailWritesAfter(std::optional<std::size_t> bytes);
}  // namespace AtomicFileTestHook

}  // namespace volley
