#pragma once
// Shows a block's health in its colour, so that the player reads the field at a glance: a block with
// little health left is drawn pale, a strong one in the deep colour of its material. The colour is the
// block's own renderer colour; the shared material stays unchanged. Drawing only: it never touches
// the game's state.
#include "platform/render/renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class Cube;

class HealthTint : public Component {
  public:
    // The colour of a block of `health` drawn with `material`: from 55 % towards white at health 1 to
    // 20 % towards black at health 64 and above, evenly on a log scale between.
    static Color TintFor(const Color& material, int health);

    void LateUpdate() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_block", &HealthTint::_block).Field("_renderer", &HealthTint::_renderer);
    }

  private:
    Cube* _block = nullptr;
    Renderer* _renderer = nullptr;
    int _shownHealth = -1;
};

}  // namespace volley
