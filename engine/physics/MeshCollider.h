#pragma once
// MeshCollider: a convex hull of `vertices`, or (with `convex` false) the triangle mesh of `vertices` and
// `indices` (three per triangle). A triangle mesh is for static geometry only: under a Rigidbody it is
// treated as its convex hull, with a warning.

#include "engine/physics/Collider.h"

#include <vector>

namespace engine {

class MeshCollider : public Collider {
 public:
  bool convex = true;
  std::vector<Vec3> vertices;
  std::vector<int> indices;

  static void Fields(FieldVisitor& f, MeshCollider& c) {
    CommonFields(f, c);
    f("Convex", c.convex);
    f("Vertices", c.vertices);
    f("Indices", c.indices);
  }

  std::unique_ptr<btCollisionShape> CreateShape(Vec3 worldScale) const override;
};

}  // namespace engine
