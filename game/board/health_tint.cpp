#include "game/board/health_tint.h"

#include <algorithm>
#include <cmath>

#include "game/board/cube.h"
#include "platform/ui/text.h"

namespace volley {
namespace {

Color Mix(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

float LinearChannel(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

Color HealthTint::TintFor(const Color& material, int health) {
    const float strength = std::clamp(std::log2(static_cast<float>(std::max(1, health))) / 6.0f, 0.0f, 1.0f);
    const Color pale = Mix(material, Color{1.0f, 1.0f, 1.0f, material.a}, 0.55f);
    const Color deep = Mix(material, Color{0.0f, 0.0f, 0.0f, material.a}, 0.2f);
    return OutOfMidLuminance(Mix(pale, deep, strength));
}

// Neither black nor white stands out well from a colour of middling luminance (at best 4.58:1, and less
// once the light shades the face a little), so a tint there is moved to the nearer edge of that band:
// lightened for a dark number or darkened for a white one. Lighter tints stay lighter, so the order of
// health is kept.
Color HealthTint::OutOfMidLuminance(const Color& tint) {
    const float luminance = RelativeLuminance(tint);
    if (luminance <= DarkestForWhite || luminance >= LightestForBlack) {
        return tint;
    }
    const bool lighten = luminance - DarkestForWhite >= LightestForBlack - luminance;
    const Color towards = lighten ? Color{1.0f, 1.0f, 1.0f, tint.a} : Color{0.0f, 0.0f, 0.0f, tint.a};
    // The least mix towards white (black) that reaches the edge: luminance is monotone in the mix.
    float low = 0.0f;
    float high = 1.0f;
    for (int i = 0; i < 24; ++i) {
        const float mid = 0.5f * (low + high);
        const float l = RelativeLuminance(Mix(tint, towards, mid));
        if (lighten ? l >= LightestForBlack : l <= DarkestForWhite) {
            high = mid;
        } else {
            low = mid;
        }
    }
    return Mix(tint, towards, high);
}

float HealthTint::RelativeLuminance(const Color& color) {
    return 0.2126f * LinearChannel(std::clamp(color.r, 0.0f, 1.0f)) +
           0.7152f * LinearChannel(std::clamp(color.g, 0.0f, 1.0f)) +
           0.0722f * LinearChannel(std::clamp(color.b, 0.0f, 1.0f));
}

float HealthTint::ContrastRatio(const Color& a, const Color& b) {
    const float la = RelativeLuminance(a);
    const float lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color HealthTint::NumberColorFor(const Color& background) {
    const Color black{0.0f, 0.0f, 0.0f, 1.0f};
    const Color white{1.0f, 1.0f, 1.0f, 1.0f};
    return ContrastRatio(background, black) >= ContrastRatio(background, white) ? black : white;
}

void HealthTint::LateUpdate() {
    if (_block == nullptr || _renderer == nullptr || _renderer->material() == nullptr) {
        return;
    }
    const int health = _block->GetData().Health;
    if (health != _shownHealth) {
        _shownHealth = health;
        const Color tint = TintFor(_renderer->material()->color, _shownHealth);
        _renderer->SetColor(tint);
        const Color number = NumberColorFor(tint);
        for (Text* label : _labels) {
            if (label != nullptr) {
                label->SetColor(Color{number.r, number.g, number.b, label->color().a});
            }
        }
    }
}

}  // namespace volley
