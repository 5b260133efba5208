#pragma once
// The buttons of the pause panel and the game-over view that watch the game so far. The scene keeps
// them hidden; a front end that can show a replay beside the game (the window, the page) shows them
// while it records the game.
#include <functional>

namespace volley {

class Scene;

inline constexpr const char* WatchReplayButtons[] = {"WatchReplayButton", "GameOverWatchReplayButton"};

// Shows the buttons of `scene` (a scene as loaded) and has each of their presses call `pressed`.
void ShowWatchReplayButtons(Scene& scene, const std::function<void()>& pressed);

}  // namespace volley
