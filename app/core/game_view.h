#pragma once
// The parts of the running game that the runner, the autoplayer and the report look at. Found once per
// scene (a reload makes new ones; the parts of a scene live as long as it does); any of them may be
// missing in a test scene.
#include "platform/scene/scene.h"

namespace volley {

class GameProgress;
class GameLogic;
class BallsSpawner;
class ItemsGenerator;
class UIViewerGame;
class UIViewerGameOver;
class PausePanel;

struct GameView {
    GameProgress* progress = nullptr;
    GameLogic* logic = nullptr;
    BallsSpawner* launcher = nullptr;
    ItemsGenerator* generator = nullptr;
    UIViewerGame* hud = nullptr;
    UIViewerGameOver* gameOver = nullptr;
    PausePanel* pausePanel = nullptr;

    // The parts of `scene`, searched for the first time a begun scene is asked about and remembered
    // after that; a scene still loading is searched every time.
    static GameView Of(Scene& scene);

    bool GameOverVisible() const;
    bool PausePanelVisible() const;
    // Balls of the launcher that are active and not waiting at the launch point.
    int BallsInFlight(Scene& scene) const;
};

}  // namespace volley
