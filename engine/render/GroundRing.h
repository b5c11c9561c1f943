#pragma once
// GroundRing: a ring painted onto whatever surface lies around its object's position (skill areas), drawn
// by a screen pass over the scene's depth, so it follows floors and ramps and hides behind walls.

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"

namespace engine {

class GroundRing : public Component {
 public:
  float radius = 3.0f;
  float width = 0.25f;                  // of the bright band at the edge
  Color color{0.3f, 0.8f, 1.0f, 0.9f};  // the band; the inside gets a faint share of it
  float fill = 0.18f;                   // alpha share inside the band
  float heightRange = 1.5f;             // surfaces this far above or below the centre take the ring

  static void Fields(FieldVisitor& f, GroundRing& c) {
    f("Radius", c.radius);
    f("Width", c.width);
    f("Color", c.color);
    f("Fill", c.fill);
    f("HeightRange", c.heightRange);
  }
};

}  // namespace engine
