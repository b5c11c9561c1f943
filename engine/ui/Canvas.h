#pragma once
// Canvas: marks a root object as a UI screen. Its area is the window scaled from a reference resolution
// (1920x1080 by default), so layouts authored at that size fit any window. Higher sortOrder draws on top
// and gets pointer events first (popups over scenes). A WorldSpace canvas (health bars, name labels) sits
// with its pivot on its object's world position as the main camera sees it, at the same scale; its size is
// its RectTransform's SizeDelta.

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Vec2.h"

namespace engine {

class Canvas : public Component {
 public:
  int sortOrder = 0;
  Vec2 referenceResolution{1920, 1080};
  float match = 0.5f;  // 0 scales with the width, 1 with the height, between blends them
  // Instead of match: the whole reference area stays inside the window (popups on a phone held upright).
  bool expand = false;
  bool worldSpace = false;

  static void Fields(FieldVisitor& f, Canvas& c) {
    f("SortOrder", c.sortOrder);
    f("ReferenceResolution", c.referenceResolution);
    f("Match", c.match);
    f("Expand", c.expand);
    f("WorldSpace", c.worldSpace);
  }

  // Pixels per canvas unit for a window of the given size.
  float ScaleFactor(Vec2 screen) const;
};

}  // namespace engine
