#pragma once
// One writer thread that does the slow end of replacing a file (waiting for the disk to store it), so
// that no frame of the game waits for the disk.
//
// Jobs run one at a time, in the order they were handed over: two replaces of one file land in the order
// they were made, and a later one is never overwritten by an earlier one. The thread starts with the
// first job and lives until the process ends; at exit (main's normal return) the jobs still queued get
// ExitWaitLimit to finish. Where there are no threads (the browser build) a job runs at once, inside Run.
//
// A reader that must see what was written (a load, a listing, a delete) calls WaitForPendingWrites
// first; so does the engine's quit, so that the last record is on the disk when the game has quit.
// Main thread only, except for what the jobs themselves do.
#include <chrono>
#include <functional>

namespace volley::BackgroundFlush {

// Whether Run hands jobs to the writer thread (false in the browser build).
bool InBackground();

// Runs `job` on the writer thread after every job handed over before it, or at once where there are no
// threads. The job must not throw.
void Run(std::function<void()> job);

// A disk that stalls (a network folder gone away) must not hang the game for good: waits end after this.
inline constexpr std::chrono::milliseconds WaitLimit{5000};
inline constexpr std::chrono::milliseconds ExitWaitLimit{5000};

// Waits until every job handed over so far has finished, or `limit` has passed. True when all finished;
// a wait cut short is logged as a warning.
bool WaitForPendingWrites(std::chrono::milliseconds limit = WaitLimit);

}  // namespace volley::BackgroundFlush

namespace volley::BackgroundFlushTestHook {
// While held, the writer starts no job: a test can look at a write that is still pending.
void Hold(bool held);
}  // namespace volley::BackgroundFlushTestHook
