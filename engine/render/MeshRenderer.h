#pragma once
// MeshRenderer: draws one built-in solid (Shape name: "Box", "Sphere", "Capsule", "Cylinder", "Plane") at
// its object's transform, in its colour times its tint.

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/render/Shape.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  std::string shape = "Box";
  Color color = Color::White();
  Color tint = Color::White();  // per object at run time (team colours, flashes)

  static void Fields(FieldVisitor& f, MeshRenderer& c) {
    f("Shape", c.shape);
    f("Color", c.color);
    f("Tint", c.tint);
  }

  Shape GetShape() const { return ShapeFromName(shape).value_or(Shape::Box); }
};

}  // namespace engine
