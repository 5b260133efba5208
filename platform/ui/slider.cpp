/*
 * Every value, whether from a script, the pointer or a changed range, goes through Constrain
 * before it is stored. Set then stores it and notifies; pointer presses and drags reach it through
 * SetFromPointer, ValueAt and SetValue.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/ui/rect_transform.h"

namespace volley {

float Slider::Constrain(float value) const {
    const float low = std::min(_minValue, _maxValue);
    const float high = std::max(_minValue, _maxValue);
    // std::clamp needs its bounds in order, hence the sorting above. NaN would pass through it and
    // never compare equal in Set, so it becomes the low bound.
    float result = std::isnan(value) ? low : std::clamp(value, low, high);
    if (_wholeNumbers) {
        result = std::round(result);
    }
    return result;
}

void Slider::Set(float value, bool notify) {
    const float constrained = Constrain(value);
    if (constrained == _value) {
        return;
    }
    // Stored before anyone is notified, so a bound method that reads value() sees the new one.
    _value = constrained;
    if (!notify) {
        return;
    }
    // Copy: a bound method may change the bindings.
    const std::vector<FloatMethodBinding> bindings = _onValueChanged;
    for (const FloatMethodBinding& binding : bindings) {
        binding.Invoke(constrained);
    }
    onValueChanged.Raise(constrained);
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Slider::SetMinValue(float minValue) {
    _minValue = minValue;
    Set(_value, true);
}

void Slider::SetMaxValue(float maxValue) {
    _maxValue = maxValue;
    Set(_value, true);
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
    _wholeNumbers = wholeNumbers;
    Set(_value, true);
}

float Slider::ValueAt(float fraction) const {
    // From 10 to 20, a fraction of 0.25 gives 12.5, or 13 with whole numbers.
    return Constrain(_minValue + std::clamp(fraction, 0.0f, 1.0f) * (_maxValue - _minValue));
}

void Slider::Awake() {
    // A value from the scene description outside the range is brought into it silently.
    _value = Constrain(_value);
}

void Slider::SetFromPointer(const Vector2& position) {
    const auto* rect = gameObject()->GetComponent<RectTransform>();
    if (rect == nullptr) {
        return;
    }
    const Rect area = rect->ScreenRect();
    if (area.width <= 0.0f) {
        return;
    }
    // Dragging past either end holds the end value, because ValueAt clamps the fraction.
    SetValue(ValueAt((position.x - area.x) / area.width));
}

void Slider::OnPointerDown(const Vector2& position) {
    SetFromPointer(position);
}

void Slider::OnPointerDrag(const Vector2& position) {
    SetFromPointer(position);
}

}  // namespace volley
