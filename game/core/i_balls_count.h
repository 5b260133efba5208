#pragma once

namespace volley {

// The number of balls a volley launches, as the progress model (game/session) keeps it: the spawner reads
// it through this interface, so that the balls need not know the session that sits above them.
class IBallsCount {
  public:
    virtual ~IBallsCount() = default;
    virtual int BallsCount() const = 0;

  protected:
    IBallsCount() = default;
    IBallsCount(const IBallsCount&) = default;
    IBallsCount& operator=(const IBallsCount&) = default;
};

}  // namespace volley
