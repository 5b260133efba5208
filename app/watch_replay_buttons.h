#pragma once
// The buttons of the pause panel and the game-over view that watch the game so far. The scene keeps
// them hidden; a front end that can show a replay beside the game (the window, the page) shows them
// while it records the game.

namespace volley {

inline constexpr const char* WatchReplayButtons[] = {"WatchReplayButton", "GameOverWatchReplayButton"};

}  // namespace volley
