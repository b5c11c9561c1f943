#pragma once
// SphereCollider: a sphere of `radius`, scaled by the largest axis of its object's scale.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  static void Fields(FieldVisitor& f, SphereCollider& c) {
    CommonFields(f, c);
    f("Radius", c.radius);
  }

  std::unique_ptr<btCollisionShape> CreateShape(Vec3 worldScale) const override;
};

}  // namespace engine
