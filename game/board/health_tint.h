#pragma once
// Shows a block's health in its colour, so that the player reads the field at a glance: a block with
// little health left is drawn pale, a strong one in the deep colour of its material. The colour is the
// block's own renderer colour; the shared material stays unchanged. Drawing only: it never touches
// the game's state. The block's number labels follow the tint: dark on pale blocks, white on deep ones,
// so that every number stays readable over the whole health range.
#include <vector>

#include "platform/render/renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

namespace volley {

class Cube;
class Text;

class HealthTint : public Component {
  public:
    // Tints keep out of the relative luminances between these two, where neither a black nor a white
    // number would stand out by 4.5:1 from the face once the light shades it by up to a tenth (the top
    // face is drawn at about 96 % of its colour).
    static constexpr float DarkestForWhite = 0.16f;
    static constexpr float LightestForBlack = 0.25f;

    // The colour of a block of `health` drawn with `material`: from 55 % towards white at health 1 to
    // 20 % towards black at health 64 and above, evenly on a log scale between; then moved out of the
    // middle luminances (OutOfMidLuminance).
    static Color TintFor(const Color& material, int health);
    static Color OutOfMidLuminance(const Color& tint);
    // The colour of a number drawn over `background`: black or white, whichever stands out more.
    static Color NumberColorFor(const Color& background);
    // Relative luminance and contrast ratio as web accessibility guidelines define them (sRGB colours).
    static float RelativeLuminance(const Color& color);
    static float ContrastRatio(const Color& a, const Color& b);

    void LateUpdate() override;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_block", &HealthTint::_block)
            .Field("_renderer", &HealthTint::_renderer)
            .Field("_labels", &HealthTint::_labels);
    }

  private:
    Cube* _block = nullptr;
    Renderer* _renderer = nullptr;
    std::vector<Text*> _labels;  // the block's number labels; may be empty
    int _shownHealth = -1;
};

}  // namespace volley
