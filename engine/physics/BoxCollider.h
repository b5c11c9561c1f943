#pragma once
// BoxCollider: a box of `size` (full extents) centred on `center`, turned with its object.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  Vec3 size = Vec3::One();

  static void Fields(FieldVisitor& f, BoxCollider& c) {
    CommonFields(f, c);
    f("Size", c.size);
  }

  std::unique_ptr<btCollisionShape> CreateShape(Vec3 worldScale) const override;
};

}  // namespace engine
