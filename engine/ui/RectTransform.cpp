/*
 * Computes a rectangle from anchors, pivot and size, and converts between that pivot-relative
 * space and screen pixels. ComputeRect and ComputePivotPosition work from the public fields and
 * the given parent, while the screen queries use the rectangle and map last stored by SetLayout,
 * so changed anchors show there only after another layout.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

void RectTransform::StretchToParent(Vec2 insetMin, Vec2 insetMax) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  // The right-top inset is negated because offsets grow rightwards and up: insets of 10 all round
  // give a sizeDelta of -20, so a 200-wide parent yields 180.
  SetOffsets(insetMin, -insetMax);
}

void RectTransform::SetOffsets(Vec2 offsetMin, Vec2 offsetMax) {
  sizeDelta = offsetMax - offsetMin;
  anchoredPosition = offsetMin + Vec2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y};
}

UiRect RectTransform::ComputeRect(Vec2 parentSize) const {
  const Vec2 size{(anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x,
                  (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y};
  return {{-pivot.x * size.x, -pivot.y * size.y}, size};
}

Vec2 RectTransform::ComputePivotPosition(const UiRect& parent) const {
  const Vec2 lo{parent.min.x + anchorMin.x * parent.size.x, parent.min.y + anchorMin.y * parent.size.y};
  const Vec2 hi{parent.min.x + anchorMax.x * parent.size.x, parent.min.y + anchorMax.y * parent.size.y};
  return Vec2{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y} + anchoredPosition;
}

Quad2D RectTransform::ScreenQuad() const {
  const Vec2 topLeft = _toScreen.Apply({_rect.min.x, _rect.min.y + _rect.size.y});
  return {topLeft, _toScreen.ApplyVector({_rect.size.x, 0}), _toScreen.ApplyVector({0, -_rect.size.y})};
}

ScreenRect RectTransform::GetScreenRect() const {
  const Quad2D q = ScreenQuad();
  const Vec2 corners[] = {q.At(0, 0), q.At(1, 0), q.At(0, 1), q.At(1, 1)};
  // Rotation can put any corner at an extreme, so all four are compared.
  Vec2 lo = corners[0], hi = corners[0];
  for (Vec2 c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ScreenToLocal(Vec2 screen, Vec2& local) const {
  bool ok = false;
  const Affine2 inverse = _toScreen.Inverse(ok);
  if (!ok) return false;
  local = inverse.Apply(screen);
  return true;
}

bool RectTransform::ScreenToNormalized(Vec2 screen, Vec2& normalized) const {
  Vec2 local;
  // A zero side is refused because the next step divides by it.
  if (!ScreenToLocal(screen, local) || _rect.size.x == 0 || _rect.size.y == 0) return false;
  normalized = {(local.x - _rect.min.x) / _rect.size.x, (local.y - _rect.min.y) / _rect.size.y};
  return true;
}

}  // namespace engine
