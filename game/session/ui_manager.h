#pragma once
// The screen manager: shows and hides the views in answer to game events. While enabled it listens to
// GameLogic's ShowingBackToFinishButtonEvent (show the back-to-finish button), BallsSpawner's
// AllBallsRetunedEvent (hide it) and AlongZMover's GameOverEvent (show the game-over view).
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class UIViewerGame;
class UIViewerGameOver;

class UIManager : public Component {
  public:
    void Validate() const override {
        RequireField(_viewerGame != nullptr, "_viewerGame");
        RequireField(_viewerGameOver != nullptr, "_viewerGameOver");
    }
    void OnEnable() override;
    void OnDisable() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_viewerGame", &UIManager::_viewerGame)
            .Field("_viewerGameOver", &UIManager::_viewerGameOver);
    }

  private:
    void OnShowingBackToFinishButton();
    void OnAllBallsRetuned();
    void OnGameOver();

    UIViewerGame* _viewerGame = nullptr;
    UIViewerGameOver* _viewerGameOver = nullptr;
};

}  // namespace volley
