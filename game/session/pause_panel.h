#pragma once
// The pause panel: game time stands still while it is shown (time scale 0) and runs at normal speed
// when it is hidden (1.0, which also ends a speed-up under way). StartNewGame reloads the scene.
//
// Skip-once: StartNewGame writes 1 to the preference "isNewGame"; the panel of the reloaded scene reads
// it when it is created and, when it is shown at scene start, hides itself once and writes 0, so that
// play begins without it. The rule presumes that the scene shows the panel at start; otherwise the first
// opening after StartNewGame closes it again at once.
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class PausePanel : public Component {
  public:
    static inline const char* const IsNewGameKey = "isNewGame";

    void StartNewGame();

    int isNewGame() const { return _isNewGame; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Method("StartNewGame", &PausePanel::StartNewGame);
    }

  private:
    int _isNewGame = 0;
};

}  // namespace volley
