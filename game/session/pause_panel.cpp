/*
 * Couples the game's time scale to this panel being enabled, and passes the skip flag over a scene
 * load through a preference.
 */
#include "game/session/pause_panel.h"

#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"
#include "platform/services/preferences.h"

namespace volley {

void PausePanel::Awake() {
    _isNewGame = PlayerPrefs::GetInt(IsNewGameKey, 0);
}

void PausePanel::OnEnable() {
    Time::SetTimeScale(0.0f);
    if (_isNewGame == 1) {
        gameObject()->SetActive(false);
        // Clearing only the preference would make every later opening in this scene close again.
        _isNewGame = 0;
        PlayerPrefs::SetInt(IsNewGameKey, 0);
    }
}

void PausePanel::OnDisable() {
    Time::SetTimeScale(1.0f);
}

void PausePanel::StartNewGame() {
    PlayerPrefs::SetInt(IsNewGameKey, 1);
    SceneManager::LoadScene(0);
}

}  // namespace volley
