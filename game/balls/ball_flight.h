#pragma once
// The balls of a scene that are in flight, moved once a frame and checked once a physics step in one
// pass each over a dense list, instead of a callback per ball through the scene's lists, which mix the
// balls with every other component and call each one through its virtual table.
//
// Order: the balls are moved and checked in the order they joined, and the step's casts are made in
// groups of one direction (see GroupPickedByDirection). A ball's move, check and cast read and write only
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
    // FixedStep's parts: the balls due to re-cast, then those put in groups of one direction each.
    void PickBallsNearTheirPoints();
    void GroupPickedByDirection();
    template <class Visit>
    void ForEachMover(Visit&& visit);

    std::vector<RaycastMover*> _movers;  // nullptr where a mover left since the last compaction
    std::size_t _holes = 0;
    // The step's casts: the indices of the balls near their points, in order, and the same grouped by the
    // octant of their directions (with each one's octant and the grouping's scratch space).
    std::vector<std::uint32_t> _picked;
    std::vector<std::uint32_t> _octants;
    std::vector<std::uint32_t> _grouped;
    std::vector<std::size_t> _groupStarts;
};

}  // namespace volley
