#pragma once
// The game-over view. The screen manager shows it on game over; it is hidden again only by a scene
// binding of HideView, or by a reload of the scene.
#include "game/session/ui_viewer.h"

namespace volley {

class UIViewerGameOver : public UIViewer {
  public:
    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        UIViewer::Reflect(type);
    }
};

}  // namespace volley
