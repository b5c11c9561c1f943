/*
 * Builds the Bullet sphere for a collider.
 */
#include "engine/physics/SphereCollider.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

namespace engine {

// Negative scales count by size: radius 0.5 at scale (1, -3, 2) gives 1.5. The floor keeps a zero
// scale from producing an empty sphere.
std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(Vec3 worldScale) const {
  const float scale = std::max({std::fabs(worldScale.x), std::fabs(worldScale.y), std::fabs(worldScale.z)});
  return std::make_unique<btSphereShape>(std::max(radius * scale, 1e-3f));
}

}  // namespace engine
