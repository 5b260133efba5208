/*
 * Polls a slider and puts its value into words on a label. Refresh compares the new words with the
 * label's and writes only a difference, while Describe works from its arguments alone.
 */
#include "platform/ui/slider_value_text.h"

#include <algorithm>
#include <cmath>

namespace volley {

std::string SliderValueText::Describe(float value, float minValue, float maxValue,
                                      const std::vector<RenderPipelineSettings*>& levels) {
    if (!levels.empty()) {
        const long last = static_cast<long>(levels.size()) - 1;
        // A NaN or infinite value counts as 0 because lround has no usable result for it. With
        // three levels, 1.6 rounds to index 2 and 7 clamps to 2.
        const long index = std::clamp(std::lround(std::isfinite(value) ? value : 0.0f), 0L, last);
        const RenderPipelineSettings* level = levels[static_cast<std::size_t>(index)];
        return level != nullptr ? level->name : std::to_string(index);
    }
    const float range = maxValue - minValue;
    // An empty or inverted range reads as 0 %, which also avoids dividing by zero. A value of 3 in
    // 2 to 6 gives 0.25, so "25 %".
    const float share =
        range > 0.0f && std::isfinite(value) ? std::clamp((value - minValue) / range, 0.0f, 1.0f) : 0.0f;
    return std::to_string(std::lround(share * 100.0f)) + " %";
}

void SliderValueText::Refresh() {
    if (_slider == nullptr || _text == nullptr) {
        return;
    }
    std::string words = Describe(_slider->value(), _slider->minValue(), _slider->maxValue(), _levels);
    if (words != _text->text()) {
        _text->SetText(std::move(words));
    }
}

}  // namespace volley
