/*
 * Ties a component's enabled state to its presence in the physics world: enabling adds it,
 * disabling or destroying removes it. The body pointer marks membership, so the other calls do
 * nothing while it is null.
 */
#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/ColliderBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
  if (_physics && _body) _physics->Remove(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
  // In the world the recorded body answers; otherwise the search climbs from the collider's own
  // object and takes the first enabled Rigidbody.
  if (_body) return _body->rigidbody;
  for (const Transform* t = &GetGameObject().GetTransform(); t; t = t->Parent()) {
    for (Rigidbody* body : t->Owner().GetComponents<Rigidbody>()) {
      if (body->Enabled()) return body;
    }
  }
  return nullptr;
}

void Collider::OnEnabled() {
  _physics = GetWorld().FindFixedStepSystem<PhysicsWorld>();
  if (!_physics) {
    log::Warning("Collider: no physics world runs on this World; {} does not collide",
                 GetGameObject().Name());
    return;
  }
  if (!_body) _physics->Add(*this);
}

void Collider::OnDisabled() {
  if (_physics && _body) _physics->Remove(*this);
}

void Collider::Refresh() {
  if (!_physics || !_body) return;
  _physics->Rebuild(*this);
}

void Collider::SyncTransform() {
  if (_physics && _body) _physics->Sync(*this);
}

}  // namespace engine
