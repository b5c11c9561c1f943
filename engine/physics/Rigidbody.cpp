/*
 * Sends velocity and force to the Bullet body of the cached collider, or to stored fields while
 * that collider is absent or outside a world. Changes to mass, kinematic state or the ignore list
 * instead go through a Refresh of the colliders on the object and its children.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderBody.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

namespace engine {

namespace {

btRigidBody* BodyOf(Collider* collider) {
  return collider && collider->InWorld() ? PhysicsWorld::RigidOf(*collider) : nullptr;
}

}  // namespace

Vec3 Rigidbody::Velocity() const {
  if (btRigidBody* body = BodyOf(_collider)) return bullet::FromBt(body->getLinearVelocity());
  return _velocity;
}

void Rigidbody::SetVelocity(Vec3 velocity) {
  _velocity = velocity;
  if (btRigidBody* body = BodyOf(_collider)) {
    body->setLinearVelocity(bullet::ToBt(velocity));
    // Bullet does not wake a sleeping body on a velocity change, so it is activated here.
    body->activate(true);
  }
}

// With mass 2, an Impulse of 10 adds 5 to the velocity, while an Acceleration of 3 becomes a force
// of 6 that Bullet divides by the mass again. A mass of zero or less makes an Impulse add nothing.
void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  const float inverseMass = mass > 0.0f ? 1.0f / mass : 0.0f;
  switch (mode) {
    case ForceMode::Impulse:
      SetVelocity(Velocity() + force * inverseMass);
      return;
    case ForceMode::VelocityChange:
      SetVelocity(Velocity() + force);
      return;
    case ForceMode::Acceleration:
      force = force * mass;
      break;
    case ForceMode::Force:
      break;
  }
  // Bullet applies the accumulated force over the next step and then clears it.
  if (btRigidBody* body = BodyOf(_collider)) {
    body->applyCentralForce(bullet::ToBt(force));
    body->activate(true);
  } else {
    _force += force;
  }
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (isKinematic == kinematic) return;
  isKinematic = kinematic;
  RefreshColliders();
}

void Rigidbody::SetMass(float value) {
  mass = value;
  RefreshColliders();
}

void Rigidbody::IgnoreCollisionsWith(const GameObject& other) {
  if (Ignores(other)) return;
  _ignored.push_back(other.Id());
  // Pairs made before the call are dropped by adding the colliders again.
  RefreshColliders();
}

// Climbs from the object to its root, so ignoring a character also covers a weapon parented under
// its hand.
bool Rigidbody::Ignores(const GameObject& object) const {
  if (_ignored.empty()) return false;
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    if (std::find(_ignored.begin(), _ignored.end(), t->Owner().Id()) != _ignored.end()) return true;
  }
  return false;
}

void Rigidbody::OnEnabled() {
  RefreshColliders();
}

void Rigidbody::OnDisabled() {
  RefreshColliders();
}

void Rigidbody::RefreshColliders() {
  for (Collider* collider : GetGameObject().GetComponentsInChildren<Collider>()) collider->Refresh();
}

}  // namespace engine
