#pragma once
// MeshBuilder: generates the built-in solids (see Shape) in code.

#include "engine/render/MeshData.h"
#include "engine/render/Shape.h"

namespace engine {

class MeshBuilder {
 public:
  static MeshData Build(Shape shape, int segments = 24);
  static MeshData Box();
  static MeshData Plane();
  static MeshData Sphere(int segments);
  // Two hemispheres of radius 0.5 joined by a cylinder, total height 2.
  static MeshData Capsule(int segments);
  static MeshData Cylinder(int segments);
};

}  // namespace engine
