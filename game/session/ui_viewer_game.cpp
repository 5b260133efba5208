/*
 * Turns progress events into label text and a button click into ReturningToFinishEvent. The labels
 * are pushed, never polled: nothing here reads the current numbers. The subscriptions follow this
 * component being enabled, not its canvas.
 */
#include "game/session/ui_viewer_game.h"

#include <string>

#include "game/session/game_progress.h"
#include "platform/core/assert.h"
#include "platform/scene/game_object.h"

namespace volley {
namespace {
// The field name is passed along so that the assertion can say which label is missing. The text is
// replaced whole: 12 gives "12".
void Show(Text* label, int value, const char* field, const UIViewerGame& owner) {
    VOLLEY_ASSERT(label != nullptr, owner.Describe() + " has no " + field);
    label->SetText(std::to_string(value));
}
}  // namespace

void UIViewerGame::OnEnable() {
    if (_backToFinishButton != nullptr) {
        _backToFinishButton->onClick.Subscribe(this, &UIViewerGame::OnButtonClickBackToFinish);
    }
    // Enabling does not fill the labels; they keep their text until the next event.
    // GameProgress::TryLoadSave raises all three, changed or not, so this view has to be enabled
    // before that call to show the loaded numbers.
    GameProgress::RoundChangedEvent.Subscribe(this, &UIViewerGame::OnRoundChanged);
    GameProgress::BestRoundChangedEvent.Subscribe(this, &UIViewerGame::OnBestRoundChanged);
    GameProgress::BallsCountChangedEvent.Subscribe(this, &UIViewerGame::OnBallsCountChanged);
}

void UIViewerGame::OnDisable() {
    if (_backToFinishButton != nullptr) {
        _backToFinishButton->onClick.Unsubscribe(this, &UIViewerGame::OnButtonClickBackToFinish);
    }
    GameProgress::RoundChangedEvent.Unsubscribe(this, &UIViewerGame::OnRoundChanged);
    GameProgress::BestRoundChangedEvent.Unsubscribe(this, &UIViewerGame::OnBestRoundChanged);
    GameProgress::BallsCountChangedEvent.Unsubscribe(this, &UIViewerGame::OnBallsCountChanged);
}

// A missing button is tolerated when subscribing but asserted here, where it is needed.
GameObject& UIViewerGame::ButtonObject() const {
    VOLLEY_ASSERT(_backToFinishButton != nullptr, Describe() + " has no _backToFinishButton");
    return *_backToFinishButton->gameObject();
}

void UIViewerGame::ShowButtonBackToFinish() {
    ButtonObject().SetActive(true);
}

void UIViewerGame::HideButtonBackToFinish() {
    ButtonObject().SetActive(false);
}

void UIViewerGame::OnButtonClickBackToFinish() {
    ButtonObject().SetActive(false);
    ReturningToFinishEvent.Raise();
}

void UIViewerGame::OnRoundChanged(int value) {
    Show(_roundText, value, "_roundText", *this);
}

void UIViewerGame::OnBestRoundChanged(int value) {
    Show(_bestRoundText, value, "_bestRoundText", *this);
}

void UIViewerGame::OnBallsCountChanged(int value) {
    Show(_ballCountText, value, "_ballCountText", *this);
}

}  // namespace volley
