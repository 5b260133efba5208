#pragma once
// The built-in players of headless runs. They play through the same input path as a person: they press
// and release on the touch panel (through the scripted input back end and the camera), and click the
// controls of the screens by name. Before every frame a player looks at the game and:
// - starts play from the pause panel ("ResumeButton") and restarts after a game over ("RestartButton");
// - with a ball waiting, picks a point of the field to aim at, pressing in one frame and releasing in
//   the next;
// - recalls a volley that is still out after a while ("BackToFinish"), since a ball can end up bouncing
//   sideways for ever.
// Players differ in where they aim and when they recall:
// - "simple" aims at the lowest block on the field, a little to either side (chosen by its own seeded
//   generator), and recalls after 20 seconds;
// - "planner" plays candidate volleys on a private copy of the field and aims where the best one goes
//   (planning_player.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/random.h"

namespace volley {

class Engine;
class Scene;
class ScriptedInput;
struct GameView;

class Autoplayer {
  public:
    virtual ~Autoplayer() = default;

    void BeforeFrame(Engine& engine, ScriptedInput& input);
    // Told the name of every control the player clicked, after the click (a recording keeps them).
    void SetClickObserver(std::function<void(const std::string&)> observer) {
        _onClick = std::move(observer);
    }

  protected:
    // A ball waits at the launch point: the screen point to press and release at, or nothing to skip
    // this frame.
    virtual std::optional<Vector2> Aim(Scene& scene, const GameView& view) = 0;
    // Scaled seconds after the volley left at which a volley still out is recalled, asked every frame
    // while it is out.
    virtual double RecallAfterSeconds(const GameView& view) const = 0;

  private:
    void Click(Scene& scene, const std::string& name);

    std::function<void(const std::string&)> _onClick;
    long long _busyUntilFrame = 0;
    double _volleyStartedAt = -1.0;
};

class SimplePlayer : public Autoplayer {
  public:
    explicit SimplePlayer(std::uint64_t seed) : _random(seed ^ 0x0A170F1A7ull) {}

  protected:
    std::optional<Vector2> Aim(Scene& scene, const GameView& view) override;
    double RecallAfterSeconds(const GameView& /*view*/) const override { return 20.0; }

  private:
    RandomGenerator _random;
};

// The names `--player` takes, the default first.
const std::vector<std::string>& AutoplayerNames();
// A player by name; nothing for an unknown name.
std::unique_ptr<Autoplayer> MakeAutoplayer(const std::string& name, std::uint64_t seed);

}  // namespace volley
