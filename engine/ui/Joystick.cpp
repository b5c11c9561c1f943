/*
 * Turns pointer positions into a stick vector and places the handle from it. Press and drag only
 * update the stored value; the next layout moves the handle, using the same Radius() to scale it
 * back.
 */
#include "engine/ui/Joystick.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTree.h"

namespace engine {

float Joystick::Radius() const {
  if (radius > 0) return radius;
  const auto* rect = GetComponent<RectTransform>();
  return rect ? std::min(rect->Rect().size.x, rect->Rect().size.y) * 0.5f : 0.0f;
}

void Joystick::Track(const UiPointer& pointer) {
  const auto* rect = GetComponent<RectTransform>();
  Vec2 local;
  const float r = Radius();
  // With no rectangle, no radius or a map that cannot be inverted, the previous value stays.
  if (!rect || r <= 0 || !rect->ScreenToLocal(pointer.screen, local)) return;
  const Vec2 centre = rect->Rect().min + rect->Rect().size * 0.5f;
  Vec2 v = (local - centre) / r;
  // Only longer vectors are shortened: with radius 50, (30, 0) gives 0.6 and (100, 0) gives 1.
  if (v.SqrLength() > 1.0f) v = v.Normalized();
  _value = v;
}

void Joystick::OnUiPointerDown(const UiPointer& pointer) {
  SetPressed(true);
  Track(pointer);
}

void Joystick::OnUiPointerDrag(const UiPointer& pointer) {
  if (Pressed()) Track(pointer);
}

void Joystick::OnUiPointerUp(const UiPointer&, bool) {
  SetPressed(false);
  _value = {};
}

void Joystick::OnDisabled() {
  Selectable::OnDisabled();
  _value = {};
}

void Joystick::OnUiLayout() {
  auto* handle = UiTree::FindPart<RectTransform>(GetTransform(), "Handle");
  if (!handle) return;
  handle->anchorMin = handle->anchorMax = {0.5f, 0.5f};
  handle->anchoredPosition = _value * Radius();
}

}  // namespace engine
