#pragma once
// The balls of a scene that are in flight, moved once a frame and checked once a physics step in one
// pass each over a dense list, instead of a callback per ball through the scene's lists, which mix the
// balls with every other component and call each one through its virtual table.
//
// Order: the balls are visited in the order they joined. A ball's move and check read and write only
// that ball and cast only against the obstacles, which neither pass changes, so the order of the balls
// within a pass changes nothing. Balls that join during a pass are first visited in the next one.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/scene/scene.h"

namespace volley {

class RaycastMover;

class BallFlight : public SceneService {
  public:
    // The scene's flight, made on first use.
    static BallFlight& Of(Scene& scene);

    void Add(RaycastMover& mover);
    void Remove(RaycastMover& mover);

    // Every ball in flight re-casts when it is near its collision point.
    void FixedStep() override;
    // Every ball in flight runs towards its collision point by its speed times the frame's scaled time.
    void FrameStep() override;

  private:
    // Closes the holes that removals left, keeping the order.
    void Compact();
    template <class Visit>
    void ForEachMover(Visit&& visit);

    std::vector<RaycastMover*> _movers;  // nullptr where a mover left since the last compaction
    std::size_t _holes = 0;
    std::vector<std::uint32_t> _due;  // FixedStep's: indices of the balls that re-cast
};

}  // namespace volley
