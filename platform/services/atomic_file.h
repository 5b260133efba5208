#pragma once
// Replacing a file that holds the player's data without ever leaving it half written.
//
// WriteFileAtomically writes the bytes to a temporary file in the same directory, flushes it to the
// disk (fsync) and renames it over the target. A failure at any step removes the temporary file, leaves
// the previous file as it was, and throws std::filesystem::filesystem_error naming the path and the step.
// The directory must exist.
//
// ReplaceFileInBackground does the same with bytes that `contents` makes, and leaves all of it to the
// writer thread of BackgroundFlush: making the bytes (encoding a record, say), writing the temporary
// file, the flush and the rename. The calling thread only looks at the folder: a missing folder (or a
// file in its place) and a target that is a folder still throw at once. Where there are no threads (the
// browser build) the whole replace runs before the call returns and throws as WriteFileAtomically does.
// A failure on the writer thread (`contents` throwing, a full disk, a failing flush or rename) removes
// the temporary file, keeps the previous one, and is told by TakeFinishedWrites.
// WriteFileAtomicallyInBackground is the same for bytes already made.
// Replaces of one target land in the order they were made, whichever of the forms made them (the plain
// form waits for the replaces still with the writer; should the writer be stuck for longer than
// BackgroundFlush::WaitLimit, it queues its replace behind them instead and returns before it landed,
// and what became of it is told by TakeFinishedWrites). A reader that must see a file written in the
// background calls BackgroundFlush::WaitForPendingWrites first.
//
// The temporary file is ".NAME.tmp-XXXXXX" beside the target; one of this target's that no live writer
// holds (each writer keeps an advisory lock on its own until it is renamed into place or removed: a
// replace still waiting for its flush keeps its lock; where the file system has no locks, one that has
// stood untouched for a minute) was left by a process killed in the middle of a write, and the next
// write removes it, as does RemoveLeftoverTemporaries (called by the save store's loads and the preference
// store's first read, both at start-up).
//
// A background replace that finds an older one of the same target still waiting for the writer thread
// (not started) takes its place: the older one is dropped before its bytes were made, and only the
// newest is stored. Each file so has at most one replace running and one waiting, however far the disk
// falls behind, and a killed process leaves at most one temporary file per target. The replaces taken
// over count as finished, like the one that took their place, when it finishes (TakeFinishedWrites).
//
// Why the target always holds the old record or the new one, never neither:
// - A killed process (crash, kill -9) loses nothing that reached the kernel: the bytes are in the page
//   cache, and rename() swaps the name from the old file to the complete new one in one step that no
//   reader, and no later boot without a power loss, can see half done. Until the rename the target is
//   the untouched old file; after it, the new one. A process killed while a replace waits for its flush
//   leaves the old file and a temporary one that the next write removes. That the flush and the rename
//   run on another thread changes nothing here: they are the same two calls, in the same order.
// - A power loss can undo whatever the disk had not yet stored. The new file's contents are flushed
//   before the rename, so whenever the name points at the new file after a reboot, its bytes are there.
//   The rename itself is one journaled change of the directory: after a reboot the name points at the
//   old file or at the new one. Without the flush before it, a file system may keep the rename but not
//   the data, and the name would point at an empty or partial file: that flush cannot go, and the
//   rename waits for it on the writer thread.
// - The directory is not flushed after the rename. That flush only makes the rename itself durable at
//   once, so that a power loss right after the call cannot bring the previous record back; the game
//   accepts that (the progress of the last round or the last settings change may be lost, never the
//   record). A power loss before a pending replace is done loses that replace the same way.
// Call from the main thread (the test hooks are process-wide).
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace volley {

// Makes the bytes of a background replace, on the writer thread; what it holds is handed over with it.
// It may throw: the replace then fails like a write that fails.
using FileContents = std::function<std::string()>;

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);
void ReplaceFileInBackground(const std::filesystem::path& path, FileContents contents);
void WriteFileAtomicallyInBackground(const std::filesystem::path& path, std::string bytes);

// Removes the temporary files of `target` that no live writer holds (left by a killed process), after
// waiting for this process's own writes. Best effort: what cannot be listed or removed stays.
void RemoveLeftoverTemporaries(const std::filesystem::path& target);

// What became of the background replaces of one target that finished since the last call.
struct FinishedWrites {
    int count = 0;                            // replaces finished
    std::optional<std::string> firstFailure;  // why the first of them that failed did not land
    bool lastLanded = false;                  // whether the last of them is the file now in place
};
// Takes (and forgets) the finished background replaces of `target` (the path as it was given).
FinishedWrites TakeFinishedWrites(const std::filesystem::path& target);

namespace AtomicFileHooks {
// Called after every file replaced by WriteFileAtomically, with its path: a back end whose files live in
// memory (the browser's storage, whose writes finish before WriteFileAtomically returns) writes them out
// then. It is called on the thread that renamed the file: the writer thread for a background replace
// where there are threads, so it must then be safe to call from there. An empty listener removes it.
void SetReplacedListener(std::function<void(const std::filesystem::path&)> listener);
}  // namespace AtomicFileHooks

namespace AtomicFileTestHook {
// Makes every following write fail after `bytes` bytes reached the temporary file, as a full disk or a
// crash would; std::nullopt restores normal writes.
void FailWritesAfter(std::optional<std::size_t> bytes);
// Makes the flush of every following write fail with the error `error` (as a failing disk would), after
// the write itself worked; std::nullopt restores normal flushes.
void FailFlushesWith(std::optional<int> error);
}  // namespace AtomicFileTestHook

}  // namespace volley
