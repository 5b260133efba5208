#pragma once
// A built-in player for headless runs. It plays through the same input path as a person: it presses
// and releases on the touch panel (through the scripted input back end and the camera), and clicks the
// controls of the screens by name. Before every frame it looks at the game and:
// - starts play from the pause panel ("ResumeButton") and restarts after a game over ("RestartButton");
// - with a ball waiting, aims at the lowest block on the field (a little to either side, chosen by its
//   own seeded generator), pressing in one frame and releasing in the next;
// - recalls a volley that is still out after a long time ("BackToFinish"), since a ball can end up
//   bouncing sideways for ever.
#include <cstdint>

#include "platform/core/random.h"

namespace volley {

class Engine;
class ScriptedInput;

class Autoplayer {
  public:
    explicit Autoplayer(std::uint64_t seed) : _random(seed ^ 0x0A170F1A7ull) {}

    void BeforeFrame(Engine& engine, ScriptedInput& input);

  private:
    RandomGenerator _random;
    long long _busyUntilFrame = 0;
    double _volleyStartedAt = -1.0;
    static constexpr double RecallAfterSeconds = 20.0;
};

}  // namespace volley
