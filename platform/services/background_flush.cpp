#include "platform/services/background_flush.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/core/log.h"

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define VOLLEY_FLUSH_IN_BACKGROUND 0
#else
#define VOLLEY_FLUSH_IN_BACKGROUND 1
#endif

namespace volley::BackgroundFlush {
namespace {

#if VOLLEY_FLUSH_IN_BACKGROUND

struct Writer {
    std::mutex mutex;
    std::condition_variable wake;  // a job arrived, the hold ended, or the writer is to stop
    std::condition_variable done;  // a job finished
    std::deque<std::function<void()>> jobs;
    bool busy = false;
    bool held = false;
    bool stop = false;
    std::thread thread;

    bool Idle() const { return jobs.empty() && !busy; }

    void Loop() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stop || (!held && !jobs.empty()); });
            if (jobs.empty()) {
                return;  // stop, with nothing left to do
            }
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            busy = true;
            lock.unlock();
            try {
                job();
            } catch (...) {
                // A job reports its own failures; one that throws anyway must not end the process.
            }
            job = nullptr;  // destroyed outside the lock, like the job ran
            lock.lock();
            busy = false;
            done.notify_all();
        }
    }
};

// Never destroyed: a job still running when the process ends (after ExitWaitLimit) must not find the
// queue it belongs to destroyed under it.
Writer& TheWriter() {
    static Writer* writer = new Writer;
    return *writer;
}

bool WaitUntilIdle(Writer& writer, std::chrono::milliseconds limit) {
    std::unique_lock lock(writer.mutex);
    return writer.done.wait_for(lock, limit, [&] { return writer.Idle(); });
}

// At the process's normal end: gives the queued jobs their time, then ends the thread, so that the last
// record reaches the disk. A thread still in a job after the limit is left to the end of the process:
// the target then keeps the old record (the rename has not happened) or has the new one.
struct StopAtExit {
    ~StopAtExit() {
        Writer& writer = TheWriter();
        const bool finished = WaitUntilIdle(writer, ExitWaitLimit);
        {
            std::lock_guard lock(writer.mutex);
            writer.stop = finished;
        }
        writer.wake.notify_all();
        if (finished) {
            writer.thread.join();
        } else {
            writer.thread.detach();
        }
    }
};

#endif

}  // namespace

bool InBackground() {
    return VOLLEY_FLUSH_IN_BACKGROUND != 0;
}

void Run(std::function<void()> job) {
#if VOLLEY_FLUSH_IN_BACKGROUND
    Writer& writer = TheWriter();
    {
        std::unique_lock lock(writer.mutex);
        if (!writer.thread.joinable()) {
            try {
                writer.thread = std::thread([&writer] { writer.Loop(); });
            } catch (const std::system_error&) {
                // No thread to be had (a process at its limit): the caller waits for the disk, as it
                // would without threads, rather than losing the write.
                lock.unlock();
                job();
                return;
            }
        }
        writer.jobs.push_back(std::move(job));
    }
    static StopAtExit stopAtExit;  // after the thread exists, so that it is destroyed before it
    writer.wake.notify_one();
#else
    job();
#endif
}

bool WaitForPendingWrites(std::chrono::milliseconds limit) {
#if VOLLEY_FLUSH_IN_BACKGROUND
    if (WaitUntilIdle(TheWriter(), limit)) {
        return true;
    }
    Debug::LogWarning("Files are still being written after " + std::to_string(limit.count()) +
                      " ms; going on without waiting for them.");
    return false;
#else
    (void)limit;
    return true;
#endif
}

}  // namespace volley::BackgroundFlush

namespace volley::BackgroundFlushTestHook {
void Hold(bool held) {
#if VOLLEY_FLUSH_IN_BACKGROUND
    BackgroundFlush::Writer& writer = BackgroundFlush::TheWriter();
    {
        std::lock_guard lock(writer.mutex);
        writer.held = held;
    }
    writer.wake.notify_all();
#else
    (void)held;
#endif
}
}  // namespace volley::BackgroundFlushTestHook
