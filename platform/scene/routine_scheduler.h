#pragma once
// Runs the timed routines of one scene. Routines are resumed in the order they were started.
#include <memory>
#include <optional>
#include <vector>

#include "platform/scene/coroutine.h"

namespace volley {

class Component;
class GameClock;

class RoutineScheduler {
  public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // The clock whose time the waits count: the scene's engine's. Not owned; it outlives the scheduler.
    void SetClock(const GameClock& clock) { _clock = &clock; }

    // Runs the first step at once; returns none when the routine finished within it.
    std::optional<Coroutine> Start(Component* owner, Routine routine);
    void Stop(Coroutine handle);
    void StopAll(const Component* owner);
    bool IsRunning(Coroutine handle) const;

    // Resumes every routine whose wait is over (scaled waits at the current game time).
    void ResumeDue(long long frame);
    void Clear();
    std::size_t RunningCount() const;

  private:
    struct Entry {
        std::uint64_t id = 0;
        Component* owner = nullptr;
        Routine::Handle handle;
        long long startedFrame = 0;
        bool running = false;
        bool stopRequested = false;
        bool finished = false;
    };

    // Resumes one routine; returns false when it has ended.
    bool Resume(Entry& entry);
    void Finish(Entry& entry);
    Entry* FindEntry(std::uint64_t id);
    void Compact();

    const GameClock* _clock = nullptr;
    std::vector<std::unique_ptr<Entry>> _entries;
    std::vector<std::unique_ptr<Entry>> _spare;  // finished entries, reused by the next starts
    std::uint64_t _nextId = 0;
    int _resumeDepth = 0;
};

}  // namespace volley
