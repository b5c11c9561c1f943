#pragma once
// Collision: what OnCollisionEnter reports to each side, about the other side.

#include "engine/core/Vec3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's body, nullptr when it is static
  Vec3 point;                      // the first contact point, on the other collider's surface
  Vec3 normal;                     // from the other collider towards the receiving one
  Vec3 relativeVelocity;           // of the other relative to the receiver

  GameObject& GetGameObject() const;
  Transform& GetTransform() const;
};

}  // namespace engine
