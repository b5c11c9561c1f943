#pragma once
// RectTransform: a UI element's rectangle inside its parent's, in canvas units with y up.
//
// Anchors (0..1 of the parent's rectangle) give a reference area; the element's size is the anchor area's
// size plus sizeDelta, and its pivot sits at the pivot point of the anchor area plus anchoredPosition.
// Equal anchors pin a fixed-size element to one point of the parent; spread anchors stretch it. The
// object's Transform adds its local scale (x, y) and rotation about z (degrees) around the pivot.
// UiSystem writes the computed rectangle and its map to screen pixels here on every layout.

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Vec2.h"
#include "engine/render/Quad2D.h"
#include "engine/ui/Affine2.h"

namespace engine {

struct UiRect {
  Vec2 min;  // bottom-left, relative to the pivot
  Vec2 size;
  Vec2 Max() const { return min + size; }
  bool Contains(Vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
};

// An axis-aligned rectangle on screen in pixels (origin top-left, y down).
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};

  static void Fields(FieldVisitor& f, RectTransform& c) {
    f("AnchorMin", c.anchorMin);
    f("AnchorMax", c.anchorMax);
    f("Pivot", c.pivot);
    f("AnchoredPosition", c.anchoredPosition);
    f("SizeDelta", c.sizeDelta);
  }

  // Stretches over the whole parent with the given insets (left-bottom and right-top, positive inwards).
  void StretchToParent(Vec2 insetMin = {}, Vec2 insetMax = {});
  // The distances of the corners from the anchors (like the inspector's Left/Bottom and Right/Top).
  Vec2 OffsetMin() const { return anchoredPosition - Vec2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y}; }
  Vec2 OffsetMax() const {
    return anchoredPosition + Vec2{sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y)};
  }
  void SetOffsets(Vec2 offsetMin, Vec2 offsetMax);

  // The rectangle computed for a parent of the given size (pivot-relative, canvas units).
  UiRect ComputeRect(Vec2 parentSize) const;
  // Where the pivot lands in the parent's space, whose rectangle is `parent`.
  Vec2 ComputePivotPosition(const UiRect& parent) const;

  // Results of the last layout.
  const UiRect& Rect() const { return _rect; }
  Vec2 Size() const { return _rect.size; }
  const Affine2& LocalToScreen() const { return _toScreen; }
  // The rectangle's corners on screen (for drawing; rotation and scale included).
  Quad2D ScreenQuad() const;
  // Axis-aligned bounds of the rectangle on screen.
  ScreenRect GetScreenRect() const;
  // A screen pixel in this element's space (pivot at the origin, y up); false when scale is zero.
  bool ScreenToLocal(Vec2 screen, Vec2& local) const;
  // 0..1 across the rectangle (0,0 bottom-left); unclamped.
  bool ScreenToNormalized(Vec2 screen, Vec2& normalized) const;
  bool LaidOut() const { return _laidOut; }

  void SetLayout(const UiRect& rect, const Affine2& toScreen) {
    _rect = rect;
    _toScreen = toScreen;
    _laidOut = true;
  }

 private:
  UiRect _rect;
  Affine2 _toScreen;
  bool _laidOut = false;
};

}  // namespace engine
