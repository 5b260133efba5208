#pragma once
// The heads-up display: round, best round and ball count labels, and the back-to-finish button that is
// offered while a volley is out.
//
// While enabled it listens to the progress model's round, best-round and ball-count changes (each label
// shows the decimal value and nothing else) and to the clicks of its button. A click hides the button at
// once, so it cannot be clicked twice, and then raises ReturningToFinishEvent, which every active ball
// answers by returning.
#include "game/core/session_events.h"
#include "game/session/ui_viewer.h"
#include "platform/core/event.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace volley {

class UIViewerGame : public UIViewer {
  public:
    // The back-to-finish button was clicked (the event itself lives in game/core for the balls).
    static inline Event<>& ReturningToFinishEvent = SessionEvents::ReturningToFinishEvent;

    void ShowButtonBackToFinish();
    void HideButtonBackToFinish();
    // The button's click handler (subscribed in code while enabled; do not bind it in the scene too).
    void OnButtonClickBackToFinish();

    void Validate() const override {
        UIViewer::Validate();
        RequireField(_roundText != nullptr, "_roundText");
        RequireField(_bestRoundText != nullptr, "_bestRoundText");
        RequireField(_ballCountText != nullptr, "_ballCountText");
        RequireField(_backToFinishButton != nullptr, "_backToFinishButton");
    }
    void OnEnable() override;
    void OnDisable() override;

    const Text* roundText() const { return _roundText; }
    const Text* bestRoundText() const { return _bestRoundText; }
    const Text* ballCountText() const { return _ballCountText; }

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        UIViewer::Reflect(type);
        type.Field("_roundText", &UIViewerGame::_roundText)
            .Field("_bestRoundText", &UIViewerGame::_bestRoundText)
            .Field("_ballCountText", &UIViewerGame::_ballCountText)
            .Field("_backToFinishButton", &UIViewerGame::_backToFinishButton)
            .Method("ShowButtonBackToFinish", &UIViewerGame::ShowButtonBackToFinish)
            .Method("HideButtonBackToFinish", &UIViewerGame::HideButtonBackToFinish)
            .Method("OnButtonClickBackToFinish", &UIViewerGame::OnButtonClickBackToFinish);
    }

  private:
    void OnRoundChanged(int value);
    void OnBestRoundChanged(int value);
    void OnBallsCountChanged(int value);
    GameObject& ButtonObject() const;

    Text* _roundText = nullptr;
    Text* _bestRoundText = nullptr;
    Text* _ballCountText = nullptr;
    Button* _backToFinishButton = nullptr;
};

}  // namespace volley
