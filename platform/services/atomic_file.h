#pragma once
// Replacing a file that holds the player's data without ever leaving it half written.
//
// WriteFileAtomically writes the bytes to a temporary file in the same directory, flushes it to the
// disk (fsync) and renames it over the target. A failure at any step removes the temporary file, leaves
// the previous file as it was, and throws std::filesystem::filesystem_error naming the path and the step.
// The directory must exist. The temporary file is ".NAME.tmp-XXXXXX" beside the target; one of this
// target's that no live writer holds (each writer keeps an advisory lock on its own until it is done;
// where the file system has no locks, one that has stood untouched for a minute) was left by a process
// killed in the middle of a write, and the next write removes it.
//
// Why the target always holds the old record or the new one, never neither:
// - A killed process (crash, kill -9) loses nothing that reached the kernel: the bytes are in the page
//   cache, and rename() swaps the name from the old file to the complete new one in one step that no
//   reader, and no later boot without a power loss, can see half done. Until the rename the target is
//   the untouched old file; after it, the new one.
// - A power loss can undo whatever the disk had not yet stored. The new file's contents are flushed
//   before the rename, so whenever the name points at the new file after a reboot, its bytes are there.
//   The rename itself is one journaled change of the directory: after a reboot the name points at the
//   old file or at the new one. Without the flush before it, a file system may keep the rename but not
//   the data, and the name would point at an empty or partial file: that flush cannot go.
// - The directory is not flushed after the rename. That flush only makes the rename itself durable at
//   once, so that a power loss right after the call cannot bring the previous record back; the game
//   accepts that (the progress of the last round or the last settings change may be lost, never the
//   record), and the flush would cost a wait on the disk in the middle of a frame on every write.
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
