#include "game/board/health_tint.h"

#include <algorithm>
#include <cmath>

#include "game/board/cube.h"

namespace volley {
namespace {

Color Mix(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

}  // namespace

Color HealthTint::TintFor(const Color& material, int health) {
    // Health below 1 counts as 1, which keeps the logarithm defined and the strength at 0. Health
    // 8 gives 3 / 6 = 0.5, halfway between pale and deep.
    const float strength = std::clamp(std::log2(static_cast<float>(std::max(1, health))) / 6.0f, 0.0f, 1.0f);
    const Color pale = Mix(material, Color{1.0f, 1.0f, 1.0f, material.a}, 0.55f);
    const Color deep = Mix(material, Color{0.0f, 0.0f, 0.0f, material.a}, 0.2f);
    return Mix(pale, deep, strength);
}

void HealthTint::LateUpdate() {
    // Leaving before _shownHealth is updated means the colour is still applied once a material is
    // present.
    if (_block == nullptr || _renderer == nullptr || _renderer->material() == nullptr) {
        return;
    }
    const int health = _block->GetData().Health;
    // The colour is recomputed only when health differs from the value last shown.
    if (health != _shownHealth) {
        _shownHealth = health;
        _renderer->SetColor(TintFor(_renderer->material()->color, _shownHealth));
    }
}

}  // namespace volley
