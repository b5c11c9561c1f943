/*
 * Keeps a number within a range and maps it to and from a horizontal position. Presses and drags
 * become a 0..1 fraction, then a value that passes through Set, which clamps it and tells
 * listeners of a change. Layout goes the other way, turning the value into anchors for the fill
 * and handle.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTree.h"

namespace engine {

float Slider::Clamp(float value) const {
  if (std::isnan(value)) value = _min;
  // The limits may be given in reverse, and std::clamp requires the lower one first.
  const float lo = std::min(_min, _max), hi = std::max(_min, _max);
  value = std::clamp(value, lo, hi);
  return _wholeNumbers ? std::round(value) : value;
}

void Slider::Set(float value, bool notify) {
  const float v = Clamp(value);
  if (v == _value) return;
  _value = v;
  if (notify) _onValueChanged.Invoke(_value);
}

void Slider::SetValue(float value) {
  Set(value, true);
}
void Slider::SetValueWithoutNotify(float value) {
  Set(value, false);
}

void Slider::SetMinValue(float min) {
  _min = min;
  // Setting the same value again clamps it to the new limit; listeners run only if it moves.
  SetValue(_value);
}

void Slider::SetMaxValue(float max) {
  _max = max;
  SetValue(_value);
}

void Slider::SetWholeNumbers(bool whole) {
  _wholeNumbers = whole;
  SetValue(_value);
}

float Slider::NormalizedValue() const {
  if (_max == _min) return 0.0f;
  return std::clamp((_value - _min) / (_max - _min), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
  if (std::isnan(normalized)) return;
  // Works for reversed limits too: from 20 to 10, a fraction of 0.25 gives 17.5 before any
  // rounding.
  SetValue(_min + (_max - _min) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::SetFromPointer(const UiPointer& pointer) {
  const auto* rect = GetComponent<RectTransform>();
  Vec2 n;
  if (rect && rect->ScreenToNormalized(pointer.screen, n)) SetNormalizedValue(n.x);
}

void Slider::OnUiPointerDown(const UiPointer& pointer) {
  SetPressed(true);
  SetFromPointer(pointer);
}

void Slider::OnUiPointerDrag(const UiPointer& pointer) {
  if (Pressed() && interactable) SetFromPointer(pointer);
}

void Slider::OnUiPointerUp(const UiPointer&, bool) {
  SetPressed(false);
}

void Slider::OnUiLayout() {
  const float n = NormalizedValue();
  if (auto* fill = UiTree::FindPart<RectTransform>(GetTransform(), "Fill")) {
    fill->anchorMin.x = 0.0f;
    fill->anchorMax.x = n;
  }
  if (auto* handle = UiTree::FindPart<RectTransform>(GetTransform(), "Handle")) {
    handle->anchorMin.x = n;
    handle->anchorMax.x = n;
  }
}

}  // namespace engine
