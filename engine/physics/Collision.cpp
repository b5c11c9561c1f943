/*
 * Both getters go through the other collider, which must not be null.
 */
#include "engine/physics/Collision.h"

#include "engine/physics/Collider.h"

namespace engine {

GameObject& Collision::GetGameObject() const {
  return collider->GetGameObject();
}

Transform& Collision::GetTransform() const {
  return collider->GetTransform();
}

}  // namespace engine
