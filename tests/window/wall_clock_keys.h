#pragma once
// Keys that a person presses, from another thread, while a window game runs in this process: each at
// its moment of the wall clock, pressed and released 60 ms later, counted from when the window's video
// is up plus a lead. The game's frames meet them wherever the machine's load puts them.
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

namespace volley::test_support {

class WallClockKeys {
  public:
    using Key = std::pair<double, SDL_Keycode>;  // seconds after the start, key

    WallClockKeys(std::vector<Key> keys, std::chrono::milliseconds lead)
        : _person([this, keys = std::move(keys), lead] { Press(keys, lead); }) {}
    WallClockKeys(const WallClockKeys&) = delete;
    WallClockKeys& operator=(const WallClockKeys&) = delete;
    ~WallClockKeys() { Stop(); }

    // The game has ended: keys not pressed yet are left out.
    void Stop() {
        _stopped = true;
        if (_person.joinable()) {
            _person.join();
        }
    }

  private:
    void Press(const std::vector<Key>& keys, std::chrono::milliseconds lead) {
        while (SDL_WasInit(SDL_INIT_VIDEO) == 0 && !_stopped) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const auto start = std::chrono::steady_clock::now() + lead;
        for (const auto& [at, key] : keys) {
            std::this_thread::sleep_until(start + std::chrono::duration<double>(at));
            for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
                if (_stopped) {
                    return;
                }
                SDL_Event event{};
                event.type = type;
                event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
                event.key.keysym.sym = key;
                SDL_PushEvent(&event);
                std::this_thread::sleep_for(std::chrono::milliseconds(60));
            }
        }
    }

    std::atomic<bool> _stopped{false};
    std::thread _person;
};

}  // namespace volley::test_support
