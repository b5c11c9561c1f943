#pragma once
// CapsuleCollider: an upright capsule (along the object's Y) of `radius` and total `height`, caps included.
// Scale: Y scales the height, the larger of X and Z the radius.

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;

  static void Fields(FieldVisitor& f, CapsuleCollider& c) {
    CommonFields(f, c);
    f("Radius", c.radius);
    f("Height", c.height);
  }

  void SetRadius(float value);
  void SetHeight(float value);
  std::unique_ptr<btCollisionShape> CreateShape(Vec3 worldScale) const override;
};

}  // namespace engine
