/*
 * Keeps coroutine routines alive between frames and resumes the ones whose wait is over. Start
 * runs a routine to its first suspension, and ResumeDue then walks the entries in start order once
 * per call, each resume leaving a new wait in the routine's promise. Ending a routine destroys its
 * coroutine frame at once but only marks the entry finished; Compact later moves such entries to a
 * spare list for reuse. The clock must be set before the first Start. Coroutine frames themselves
 * come from per-thread free lists in the routine_frames part.
 */
#include "platform/scene/routine_scheduler.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/scene/time.h"

namespace volley {

// Small tolerance so that a wait of 0.3 s ends after 18 frames of 1/60 s despite rounding of the frame time.
constexpr double WaitTolerance = 1e-7;

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

namespace routine_frames {
namespace {

// Sizes are rounded up to whole steps and the step count is the list index: 100 bytes give (100 +
// 63) / 64 = 2, a block of 128 bytes. The largest pooled index is 31, which is 1984 bytes.
constexpr std::size_t Step = 64;
constexpr std::size_t Classes = 32;  // frames up to 2 KiB

// Overlays the start of an unused block, so the lists need no memory of their own.
struct FreeFrame {
    FreeFrame* next;
};

struct FreeLists {
    FreeFrame* heads[Classes] = {};
    ~FreeLists() {
        for (FreeFrame* head : heads) {
            while (head != nullptr) {
                ::operator delete(std::exchange(head, head->next));
            }
        }
    }
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Pooled = false;  // the address sanitiser sees each frame's life on its own
#else
constexpr bool Pooled = true;
#endif

FreeLists& Lists() {
    thread_local FreeLists lists;
    return lists;
}

}  // namespace

// Takes the newest free block of the size class, or a new one from the heap when the list is
// empty. Index and limit must be computed exactly as in Free, or a block would land on a list of
// another size.
void* Allocate(std::size_t bytes) {
    const std::size_t index = (bytes + Step - 1) / Step;
    if (!Pooled || index >= Classes) {
        return ::operator new(bytes);
    }
    FreeFrame*& head = Lists().heads[index];
    if (head == nullptr) {
        // Allocates the full class size, not just the bytes asked for, because the block may later
        // serve a larger frame of the same class.
        return ::operator new(index* Step);
    }
    return std::exchange(head, head->next);
}

void Free(void* frame, std::size_t bytes) noexcept {
    const std::size_t index = (bytes + Step - 1) / Step;
    if (frame == nullptr) {
        return;
    }
    if (!Pooled || index >= Classes) {
        ::operator delete(frame);
        return;
    }
    // The block joins the list of the thread that frees it, which need not be the one that
    // allocated it.
    FreeFrame*& head = Lists().heads[index];
    head = new (frame) FreeFrame{head};
}

}  // namespace routine_frames

std::optional<Coroutine> RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.Valid()) {
        return std::nullopt;
    }
    std::unique_ptr<Entry> entry;
    if (_spare.empty()) {
        entry = std::make_unique<Entry>();
    } else {
        entry = std::move(_spare.back());
        _spare.pop_back();
        *entry = Entry{};
    }
    // Ids start at 1 and a reused entry gets a new one, so a handle to an earlier routine does not
    // match the entry's next occupant.
    entry->id = ++_nextId;
    entry->owner = owner;
    entry->handle = routine.Release();
    entry->startedFrame = _clock->frameCount();
    // The reference outlives the push and any starts nested in the first step: growth of the
    // vector moves the owning pointers, not the entries.
    Entry& ref = *entry;
    _entries.push_back(std::move(entry));
    if (!Resume(ref)) {
        return std::nullopt;
    }
    return Coroutine{ref.id};
}

bool RoutineScheduler::Resume(Entry& entry) {
    entry.running = true;
    Routine::promise_type& promise = entry.handle.promise();
    // Cleared first so that the wait read after the resume was set during this step and is not
    // left over from the last one.
    promise.wait = WaitKind::None;
    // While the depth is above zero Compact does nothing, so entries stay in place under a
    // ResumeDue loop further up the stack.
    ++_resumeDepth;
    entry.handle.resume();
    --_resumeDepth;
    entry.running = false;
    // A wait ends at the time of the frame in which it began plus its length (the clock stands still
    // while a frame's routines run).
    if (promise.wait == WaitKind::ScaledSeconds) {
        // A wait of 0.3 s that begins at game time 2.0 is due at 2.3, however far into the frame
        // it was requested.
        promise.wakeAt = _clock->time() + promise.waitSeconds;
    } else if (promise.wait == WaitKind::RealtimeSeconds) {
        promise.wakeAt = _clock->realtimeSinceStartup() + promise.waitSeconds;
    }
    if (entry.handle.promise().failure) {
        try {
            std::rethrow_exception(entry.handle.promise().failure);
        } catch (const AssertionFailure&) {
            // As in every other callback: tests turn assertions into exceptions and expect to see them.
            Finish(entry);
            throw;
        } catch (const std::exception& error) {
            Debug::LogException(error.what());
        } catch (...) {
            Debug::LogException("unknown exception in a routine");
        }
        Finish(entry);
        return false;
    }
    // A stop requested during the step takes effect here, once the routine has suspended and its
    // frame may be destroyed.
    if (entry.handle.done() || entry.stopRequested) {
        Finish(entry);
        return false;
    }
    return true;
}

// Destroying the frame runs the destructors of the routine's locals. The entry stays in the list
// until Compact, and a second call is harmless because the handle is emptied.
void RoutineScheduler::Finish(Entry& entry) {
    if (entry.handle) {
        entry.handle.destroy();
        entry.handle = {};
    }
    entry.finished = true;
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(std::uint64_t id) {
    for (auto& entry : _entries) {
        if (entry->id == id) {
            return entry->finished ? nullptr : entry.get();
        }
    }
    return nullptr;
}

void RoutineScheduler::Stop(Coroutine handle) {
    Entry* entry = FindEntry(handle.id);
    if (entry == nullptr) {
        return;
    }
    if (entry->running) {
        // Destroying a frame that is executing is undefined; it ends when it next suspends.
        entry->stopRequested = true;
        return;
    }
    Finish(*entry);
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (auto& entry : _entries) {
        if (entry->owner == owner && !entry->finished) {
            if (entry->running) {
                entry->stopRequested = true;
            } else {
                Finish(*entry);
            }
        }
    }
}

bool RoutineScheduler::IsRunning(Coroutine handle) const {
    for (const auto& entry : _entries) {
        if (entry->id == handle.id) {
            return !entry->finished;
        }
    }
    return false;
}

void RoutineScheduler::ResumeDue(long long frame) {
    const double now = _clock->time();
    const double realNow = _clock->realtimeSinceStartup();
    // Routines started during this phase wait for the next frame.
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *_entries[i];
        if (entry.finished || entry.running) {
            continue;
        }
        const Routine::promise_type& promise = entry.handle.promise();
        bool due = false;
        switch (promise.wait) {
            case WaitKind::ScaledSeconds:
                due = now + WaitTolerance >= promise.wakeAt;
                break;
            case WaitKind::RealtimeSeconds:
                due = realNow + WaitTolerance >= promise.wakeAt;
                break;
            case WaitKind::NextFrame:
                // A routine that starts in frame 10 and waits for the next frame is passed over in
                // frame 10 and resumed in frame 11. The frame is then stored again below, so the
                // next such wait counts from 11.
                due = frame > entry.startedFrame;
                break;
            case WaitKind::None:
                due = true;
                break;
        }
        if (due) {
            entry.startedFrame = frame;
            Resume(entry);
        }
    }
    Compact();
}

// Closes the gaps without changing the order of the rest. With A, finished B and C, C is at index
// 2 while one entry has been kept, so it moves to slot 1.
void RoutineScheduler::Compact() {
    if (_resumeDepth > 0) {
        return;
    }
    // Finished entries are kept for the routines to come.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i]->finished) {
            _spare.push_back(std::move(_entries[i]));
        } else if (kept++ != i) {
            _entries[kept - 1] = std::move(_entries[i]);
        }
    }
    _entries.resize(kept);
}

// Destroys suspended frames directly and drops their entries instead of keeping them as spares.
// Entries already on the spare list hold no frame.
void RoutineScheduler::Clear() {
    for (auto& entry : _entries) {
        if (entry->handle) {
            entry->handle.destroy();
            entry->handle = {};
        }
        entry->finished = true;
    }
    _entries.clear();
}

std::size_t RoutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(), [](const auto& entry) { return !entry->finished; }));
}

}  // namespace volley
