#include "platform/desktop/sdl_rumble_pattern.h"

#include <algorithm>
#include <limits>

namespace volley {
namespace {

Uint32 Milliseconds(long long duration) {
    return static_cast<Uint32>(std::clamp<long long>(duration, 0, std::numeric_limits<Uint32>::max()));
}

}  // namespace

SdlRumblePattern& SdlRumblePattern::Instance() {
    // Never destroyed: a timer callback may run while the process exits.
    static SdlRumblePattern* player = new SdlRumblePattern();
    return *player;
}

void SdlRumblePattern::Play(SDL_GameController* controller, Uint16 strength, std::vector<long long> pattern,
                            int repeat) {
    std::lock_guard lock(_mutex);
    EndCurrent();
    _controller = controller;
    _strength = strength;
    _pattern = std::move(pattern);
    _repeat = repeat;
    _index = 0;
    const Uint32 next = Advance();
    if (next > 0) {
        _timer = SDL_AddTimer(next, &SdlRumblePattern::Step, reinterpret_cast<void*>(_generation));
    }
}

void SdlRumblePattern::Stop() {
    std::lock_guard lock(_mutex);
    EndCurrent();
    _controller = nullptr;
    _pattern.clear();
}

void SdlRumblePattern::EndCurrent() {
    if (_timer != 0) {
        SDL_RemoveTimer(_timer);
        _timer = 0;
    }
    ++_generation;  // a step already on its way finds it is stale
}

Uint32 SDLCALL SdlRumblePattern::Step(Uint32 /*interval*/, void* generation) {
    SdlRumblePattern& player = Instance();
    std::lock_guard lock(player._mutex);
    if (reinterpret_cast<std::uintptr_t>(generation) != player._generation) {
        return 0;  // a pattern that was replaced or stopped
    }
    const Uint32 next = player.Advance();
    if (next == 0) {
        player._timer = 0;
    }
    return next;
}

Uint32 SdlRumblePattern::Advance() {
    // At most one pass over the pattern per step, so that a pattern of zeros cannot spin.
    for (std::size_t steps = 0; steps <= _pattern.size(); ++steps) {
        if (_index >= _pattern.size()) {
            if (_repeat < 0 || static_cast<std::size_t>(_repeat) >= _pattern.size()) {
                return 0;
            }
            _index = static_cast<std::size_t>(_repeat);
        }
        const Uint32 duration = Milliseconds(_pattern[_index]);
        const bool on = _index % 2 == 1;
        ++_index;
        if (on && duration > 0 && _controller != nullptr) {
            SDL_GameControllerRumble(_controller, _strength, _strength, duration);
        }
        if (duration > 0) {
            return duration;
        }
    }
    return 0;
}

}  // namespace volley
