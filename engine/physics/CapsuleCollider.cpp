/*
 * Builds an upright Bullet capsule from the scaled radius and height; the setters also rebuild a
 * body already in the world.
 */
#include "engine/physics/CapsuleCollider.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <cmath>

namespace engine {

void CapsuleCollider::SetRadius(float value) {
  radius = value;
  Refresh();
}

void CapsuleCollider::SetHeight(float value) {
  height = value;
  Refresh();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(Vec3 worldScale) const {
  const float r = std::max(radius * std::max(std::fabs(worldScale.x), std::fabs(worldScale.z)), 1e-3f);
  // Radius 0.5 and height 2 at unit scale put the cap centres 1 apart; a height under 2r gives a
  // sphere.
  const float h = height * std::fabs(worldScale.y);
  // Bullet's height is the distance between the cap centres.
  return std::make_unique<btCapsuleShape>(r, std::max(h - 2.0f * r, 0.0f));
}

}  // namespace engine
