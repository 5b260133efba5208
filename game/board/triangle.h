#pragma once
// A triangular block, turned at random about y at every Init. It has one label per orientation, placed
// to be readable in it; the one matching the current orientation is active and shows the health, the
// others are inactive. After deactivation none is active.
#include <array>
#include <vector>

#include "game/board/cube.h"

namespace volley {

class Triangle : public Cube {
  public:
    // Picks a new orientation, shows the health on that orientation's label and turns the body.
    void Init(int health) override;
    void Validate() const override;
    void OnDisable() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        Cube::Reflect(type);
        type.Field("_rotateView", &Triangle::_rotateView).Field("_angleText", &Triangle::_angleText);
    }

  private:
    // Turning angles about y, in degrees, by orientation index.
    static constexpr std::array<int, 4> _angles{0, 90, 180, 270};

    GameObject* _rotateView = nullptr;
    // One object per orientation, each holding a Text label; at least 4.
    std::vector<GameObject*> _angleText;
};

}  // namespace volley
