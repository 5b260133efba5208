#pragma once
// Plays a vibration pattern (durations alternating off and on, starting with off; `repeat` the index to
// loop back to, -1 for none) as a series of rumbles of a game controller, timed on SDL's timer thread.
// One pattern plays at a time, process-wide: playing another, or Stop, ends the one that plays. After
// Stop returns, the timer thread touches the controller no more, so it may then be closed. The player
// lives as long as the process (the timer thread may still be on its way out at exit). Any thread.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace volley {

class SdlRumblePattern {
  public:
    static SdlRumblePattern& Instance();

    void Play(SDL_GameController* controller, Uint16 strength, std::vector<long long> pattern, int repeat);
    void Stop();

  private:
    SdlRumblePattern() = default;
    // Removes the timer of the pattern that plays. Called with the lock held.
    void EndCurrent();
    static Uint32 SDLCALL Step(Uint32 interval, void* generation);
    // Rumbles for the on-time at the current place and moves on; the milliseconds to the next step, 0 at
    // the end. Called with the lock held.
    Uint32 Advance();

    std::mutex _mutex;
    SDL_GameController* _controller = nullptr;
    Uint16 _strength = 0;
    std::vector<long long> _pattern;
    int _repeat = -1;
    std::size_t _index = 0;
    SDL_TimerID _timer = 0;
    std::uintptr_t _generation = 0;
};

}  // namespace volley
