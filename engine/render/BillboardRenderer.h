#pragma once
// BillboardRenderer: a camera-facing quad at its object's position (effects, markers), solid or textured.

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Vec2.h"

namespace engine {

class BillboardRenderer : public Component {
 public:
  Vec2 size{1, 1};
  Color color = Color::White();
  std::string texture;

  static void Fields(FieldVisitor& f, BillboardRenderer& c) {
    f("Size", c.size);
    f("Color", c.color);
    f("Texture", c.texture);
  }
};

}  // namespace engine
