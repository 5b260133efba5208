#pragma once
// Timed routines as C++20 coroutines.
//
// A routine is a function returning `Routine` that uses `co_await WaitForSeconds{s}` (scaled game time),
// `co_await WaitForSecondsRealtime{s}` (unscaled time) or `co_await NextFrame{}`.
// Contract (see Component::StartCoroutine):
// - Starting runs the first step at once, inside the start call, up to the first wait, and returns a
//   handle, or none when the routine finished within that step.
// - A wait of s seconds resumes in the first frame, after the per-frame callbacks, at which at least s
//   seconds (scaled or real, by the wait's kind) have passed since the wait began.
// - Stopping by handle ends the routine (its frame is destroyed); stopping a finished or stopped
//   routine does nothing. A routine ends when its component's object is deactivated or destroyed.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>
#include "platform/core/std_coroutine.h"

namespace volley {

class RoutineScheduler;

// Routine frames come from free lists of a few sizes, kept per thread: an effect starts a routine at
// every hit, and a steady frame allocates nothing. Frames above the largest size go to the heap.
namespace routine_frames {
void* Allocate(std::size_t bytes);
void Free(void* frame, std::size_t bytes) noexcept;
}  // namespace routine_frames

enum class WaitKind { None, ScaledSeconds, RealtimeSeconds, NextFrame };

class Routine {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        // The wait's length as the routine asked for it; its scheduler turns it into wakeAt on its scene's
        // clock once the routine has suspended.
        double waitSeconds = 0.0;
        double wakeAt = 0.0;
        std::exception_ptr failure;

        static void* operator new(std::size_t bytes) { return routine_frames::Allocate(bytes); }
        static void operator delete(void* frame, std::size_t bytes) noexcept {
            routine_frames::Free(frame, bytes);
        }

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // Hands the coroutine frame over to the scheduler.
    Handle Release() { return std::exchange(_handle, {}); }
    bool Valid() const { return static_cast<bool>(_handle); }

  private:
    void Reset() {
        if (_handle) {
            _handle.destroy();
            _handle = {};
        }
    }
    Handle _handle;
};

// A handle to a started routine. Copies refer to the same routine; a stale handle is harmless.
struct Coroutine {
    std::uint64_t id = 0;
    bool operator==(const Coroutine&) const = default;
};

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept {
        handle.promise().wait = WaitKind::ScaledSeconds;
        handle.promise().waitSeconds = seconds;
    }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept {
        handle.promise().wait = WaitKind::RealtimeSeconds;
        handle.promise().waitSeconds = seconds;
    }
    void await_resume() const noexcept {}
};

// Resumes in the next frame's routine phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept { handle.promise().wait = WaitKind::NextFrame; }
    void await_resume() const noexcept {}
};

}  // namespace volley
