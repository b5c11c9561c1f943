#pragma once
// Slider: a value between MinValue and MaxValue, set by pressing or dragging across it from left to right.
// Descendants named "Fill" (stretched from the left edge to the value) and "Handle" (placed at the value)
// show it. Change listeners get the new value.

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Slider : public Selectable, public UiLayoutHook {
 public:
  static void Fields(FieldVisitor& f, Slider& c) {
    f("MinValue", c._min);
    f("MaxValue", c._max);
    f("WholeNumbers", c._wholeNumbers);
    f("Value", c._value);
    f("Interactable", c.interactable);
    f("NormalColor", c.normalColor);
    f("PressedColor", c.pressedColor);
    f("DisabledColor", c.disabledColor);
    if (f.Reading()) c._value = c.Clamp(c._value);
  }

  float MinValue() const { return _min; }
  float MaxValue() const { return _max; }
  void SetMinValue(float min);
  void SetMaxValue(float max);
  bool WholeNumbers() const { return _wholeNumbers; }
  void SetWholeNumbers(bool whole);

  float Value() const { return _value; }
  // Clamped to the range (and rounded with WholeNumbers); listeners run when it changes.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // 0..1 across the range; 0 when the range is empty.
  float NormalizedValue() const;
  void SetNormalizedValue(float normalized);
  UiEvent<float>& OnValueChanged() { return _onValueChanged; }

  void OnUiPointerDown(const UiPointer& pointer) override;
  void OnUiPointerDrag(const UiPointer& pointer) override;
  void OnUiPointerUp(const UiPointer& pointer, bool over) override;
  void OnUiLayout() override;

 private:
  float Clamp(float value) const;
  void SetFromPointer(const UiPointer& pointer);
  void Set(float value, bool notify);

  float _min = 0.0f;
  float _max = 1.0f;
  bool _wholeNumbers = false;
  float _value = 0.0f;
  UiEvent<float> _onValueChanged;
};

}  // namespace engine
