#include "engine/physics/BoxCollider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <cmath>

namespace engine {

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(Vec3 worldScale) const {
  const btVector3 half(std::fabs(size.x * worldScale.x) * 0.5f, std::fabs(size.y * worldScale.y) * 0.5f,
                       std::fabs(size.z * worldScale.z) * 0.5f);
  auto shape = std::make_unique<btBoxShape>(half);
  // Bullet keeps the margin inside the box; thin boxes need a margin no larger than their half extent.
  shape->setMargin(std::min(btScalar(0.04), half.minAxis() == 0 ? btScalar(0.04) : half[half.minAxis()]));
  return shape;
}

}  // namespace engine
