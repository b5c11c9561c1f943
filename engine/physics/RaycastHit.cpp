/*
 * Resolves a hit's object through its collider, which must be non-null.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"

namespace engine {

GameObject& RaycastHit::GetGameObject() const {
  return collider->GetGameObject();
}

}  // namespace engine
