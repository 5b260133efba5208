#pragma once
// The size of the volley at the launch point: a number beside the waiting ball. While the player aims
// it reads the volley's ball count; while the volley is being launched, the balls still to leave; after
// the last launch it hides until a ball waits again. The heads-up display's ball count stays as it is.
// Drawing only: it reads the launcher and changes nothing of the game.
#include "game/balls/balls_spawner.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"
#include "platform/ui/text.h"

namespace volley {

class LaunchCounter : public Component {
  public:
    void Validate() const override {
        RequireField(_launcher != nullptr, "_launcher");
        RequireField(_label != nullptr, "_label");
    }
    void LateUpdate() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_launcher", &LaunchCounter::_launcher).Field("_label", &LaunchCounter::_label);
    }

  private:
    BallsSpawner* _launcher = nullptr;
    Text* _label = nullptr;  // a world label on an object of its own, shown and hidden with it
    int _shown = -1;         // the number on the label, 0 while hidden
};

}  // namespace volley
