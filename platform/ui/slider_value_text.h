#pragma once
// A slider's value in words, on a label beside it: a percentage of the slider's range ("25 %"), or,
// given the levels the slider picks among, the name of the level at the slider's whole value ("Medium").
// It follows the value however it changes (pointer, keys, a restored preference). Main thread only.
#include <string>
#include <vector>

#include "platform/render/render_pipeline.h"
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace volley {

class SliderValueText : public Component {
  public:
    void Validate() const override {
        RequireField(_slider != nullptr, "_slider");
        RequireField(_text != nullptr, "_text");
    }
    void LateUpdate() override { Refresh(); }
    void OnEnable() override { Refresh(); }

    // The words for a value: the level's name (the nearest whole index, clamped to the levels), or the
    // value's share of [minValue, maxValue] as a whole percentage.
    static std::string Describe(float value, float minValue, float maxValue,
                                const std::vector<RenderPipelineSettings*>& levels);

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        type.Field("_slider", &SliderValueText::_slider)
            .Field("_text", &SliderValueText::_text)
            .Field("_levels", &SliderValueText::_levels);
    }

  private:
    void Refresh();

    Slider* _slider = nullptr;
    Text* _text = nullptr;
    std::vector<RenderPipelineSettings*> _levels;  // empty: a percentage
};

}  // namespace volley
