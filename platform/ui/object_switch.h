#pragma once
// Shows and hides another object from a scene binding (a pause button opens the pause panel, its resume
// button closes it): Show activates `_target`, Hide deactivates it.
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/game_object.h"

namespace volley {

class ObjectSwitch : public Component {
  public:
    void Show() {
        if (_target != nullptr) {
            _target->SetActive(true);
        }
    }
    void Hide() {
        if (_target != nullptr) {
            _target->SetActive(false);
        }
    }

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_target", &ObjectSwitch::_target)
            .Method("Show", &ObjectSwitch::Show)
            .Method("Hide", &ObjectSwitch::Hide);
    }

  private:
    GameObject* _target = nullptr;
};

}  // namespace volley
