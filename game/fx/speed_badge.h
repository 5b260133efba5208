#pragma once
// The speed-up made visible: while the game runs faster than normal (the speed-up of a long volley,
// time scale 2), the badge object shows and its label reads "x2"; it goes with the speed-up. Both are
// widgets of the scene description; this only switches them, after the frame's routines so that the
// frame that speeds up shows it.
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"
#include "platform/ui/text.h"

namespace volley {

class GameObject;

class SpeedBadge : public Component {
  public:
    void Validate() const override {
        RequireField(_badge != nullptr, "_badge");
        RequireField(_label != nullptr, "_label");
    }
    void OnEnable() override;
    void LateUpdate() override;

    bool shown() const;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_badge", &SpeedBadge::_badge).Field("_label", &SpeedBadge::_label);
    }

  private:
    GameObject* _badge = nullptr;
    Text* _label = nullptr;
    long _shownScale = 0;  // the whole speed the label reads, 0 while hidden
};

}  // namespace volley
