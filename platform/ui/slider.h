#pragma once
// A horizontal slider between minValue and maxValue. Setting the value clamps it to the range (and
// rounds it with wholeNumbers); when the stored value changes, the methods bound to `onValueChanged` in
// the scene description are called with the new value, in order, then the handlers subscribed in code.
// Setting the value notifies whether or not the slider is active, as a script's change would. Pressing
// and dragging the pointer on the slider sets the value from the pointer's x within the slider.
#include <vector>

#include "platform/core/event.h"
#include "platform/scene/component_registry.h"
#include "platform/ui/selectable.h"

namespace volley {

class Slider : public Selectable {
  public:
    Slider() = default;
    Slider(const Slider& other)
        : Selectable(other),
          _minValue(other._minValue),
          _maxValue(other._maxValue),
          _wholeNumbers(other._wholeNumbers),
          _value(other._value),
          _onValueChanged(other._onValueChanged) {}

    float value() const { return _value; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float minValue() const { return _minValue; }
    float maxValue() const { return _maxValue; }
    bool wholeNumbers() const { return _wholeNumbers; }
    // Changing the range or the rounding keeps the value inside it, with a notification if it moves.
    void SetMinValue(float minValue);
    void SetMaxValue(float maxValue);
    void SetWholeNumbers(bool wholeNumbers);
    // The value at a fraction (0 to 1) of the range.
    float ValueAt(float fraction) const;

    void Awake() override;
    void OnPointerDown(const Vector2& position) override;
    void OnPointerDrag(const Vector2& position) override;

    Event<float> onValueChanged;

    template <class Self>
    static void Reflect(TypeBuilder<Self>& type) {
        Selectable::Reflect(type);
        type.Field("minValue", &Slider::_minValue)
            .Field("maxValue", &Slider::_maxValue)
            .Field("wholeNumbers", &Slider::_wholeNumbers)
            .Field("value", &Slider::_value)
            .Field("onValueChanged", &Slider::_onValueChanged);
    }

  private:
    float Constrain(float value) const;
    void Set(float value, bool notify);
    void SetFromPointer(const Vector2& position);

    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    bool _wholeNumbers = false;
    float _value = 0.0f;
    std::vector<FloatMethodBinding> _onValueChanged;
};

}  // namespace volley
