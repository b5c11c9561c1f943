#pragma once
// Rigidbody: makes the colliders of its object move. Kinematic: they follow the transform every physics
// step (remote characters, bots, moving platforms). Dynamic: the physics step moves the object (projectiles),
// with continuous collision detection so that a fast body never passes through a thin wall.

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Vec3.h"

#include <cstdint>
#include <vector>

namespace engine {

class Collider;

// How AddForce changes the velocity (m = mass, dt = the physics step).
enum class ForceMode {
  Force,           // over the next step: dv = F * dt / m (the default)
  Impulse,         // at once: dv = F / m
  VelocityChange,  // at once: dv = F
  Acceleration,    // over the next step: dv = F * dt
};

class Rigidbody : public Component {
 public:
  float mass = 1.0f;
  bool useGravity = true;
  bool isKinematic = false;
  bool continuous = true;  // continuous collision detection (fast dynamic bodies)
  float drag = 0.0f;       // linear damping, 0..1 of the speed lost per second

  static void Fields(FieldVisitor& f, Rigidbody& c) {
    f("Mass", c.mass);
    f("UseGravity", c.useGravity);
    f("IsKinematic", c.isKinematic);
    f("Continuous", c.continuous);
    f("Drag", c.drag);
  }

  Vec3 Velocity() const;
  void SetVelocity(Vec3 velocity);
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void SetKinematic(bool kinematic);
  void SetMass(float value);
  // This body never collides with the colliders of `other` and its children (a shooter and its bullets).
  void IgnoreCollisionsWith(const GameObject& other);
  // True when `object` is, or is under, an object passed to IgnoreCollisionsWith.
  bool Ignores(const GameObject& object) const;

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class PhysicsWorld;

  void RefreshColliders();

  Collider* _collider = nullptr;        // the dynamic body's collider, while in a world
  Vec3 _velocity;                       // kept while no body exists
  Vec3 _force;                          // force-mode pushes waiting for a body
  std::vector<std::uint64_t> _ignored;  // object ids
};

}  // namespace engine
