#pragma once
// ColliderBody: the Bullet side of one collider in a world (shape, collision object or rigid body, and the
// pose last written either way). Internal to the physics module.

#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <memory>

namespace engine {

class Rigidbody;

class ColliderBody {
 public:
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody for dynamic colliders
  btRigidBody* rigid = nullptr;
  Rigidbody* rigidbody = nullptr;  // the component that moves it, when not static
  Vec3 position;                   // the object's pose last synchronised with Bullet
  Quat rotation;
};

}  // namespace engine
