#pragma once
// PhysicsWorld: the Bullet world of one engine World. It registers the physics components, joins the
// World's fixed step (after the FixedUpdate calls) and, each step, moves kinematic colliders to their
// transforms, steps dynamic bodies, writes their poses back and then delivers the step's contacts:
// trigger enter / stay / exit and collision enter, to every running component of both objects.
//
// Pairs: static colliders meet only moving ones; triggers meet the mover, kinematic and dynamic bodies,
// never static colliders or other triggers; collision enter needs a dynamic body on one side. The layer
// matrix (PhysicsLayers) applies to all of it. A collider that leaves the world (disabled, deactivated,
// destroyed) while inside a trigger gets its exit at once, on both sides.
//
// Destroy the PhysicsWorld before its World.

#include "engine/core/FixedStepSystem.h"
#include "engine/core/Vec3.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/RaycastHit.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class btCollisionObject;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace engine {

class Collider;
class ComponentRegistry;
class ContactTracker;
class GameObject;
class World;

class PhysicsWorld : public FixedStepSystem {
 public:
  // Layers from the World's content ("Configs/PhysicsLayers"; defaults when missing).
  explicit PhysicsWorld(World& world);
  PhysicsWorld(World& world, PhysicsLayers layers);
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  ~PhysicsWorld() override;

  // "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "CharacterMover", "Rigidbody".
  static void RegisterComponents(ComponentRegistry& registry);

  const PhysicsLayers& Layers() const { return _layers; }
  Vec3 Gravity() const;
  void SetGravity(Vec3 gravity);

  void FixedStep(float fixedDt) override;

  // The nearest non-trigger collider on a layer of `mask` along the ray, skipping the colliders of
  // `ignore` and its children (the caster's own capsule).
  std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                    const GameObject* ignore = nullptr) const;
  // With the default query layers.
  std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                    const GameObject* ignore = nullptr) const;
  // Every collider on a layer of `mask` overlapping the sphere, each once, in `out` (cleared first).
  std::size_t OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out,
                            LayerMask mask = PhysicsLayers::kAllLayers, bool includeTriggers = true) const;

  std::size_t ColliderCount() const { return _colliders.size(); }
  // Steps run so far.
  std::uint64_t StepCount() const { return _steps; }

  // For the physics module's own classes.
  btDiscreteDynamicsWorld& Native() const;
  static Collider* ColliderOf(const void* bulletObject);
  // Builds the collider's body and adds it (it must not be in a world); Remove takes it out, with exits.
  void Add(Collider& collider);
  void Remove(Collider& collider);
  // A new body from the collider's current fields, keeping its contacts (exits follow at the next step).
  void Rebuild(Collider& collider);
  // Moves the collider's body to its transform now.
  void Sync(Collider& collider);
  static btRigidBody* RigidOf(const Collider& collider);
  static btCollisionObject* ObjectOf(const Collider& collider);
  // True when the two may touch at all: kinds, layers, triggers and ignored objects.
  bool MayPair(const Collider& a, const Collider& b) const;

 private:
  struct Bullet;

  void Build(Collider& collider);
  void Drop(Collider& collider);
  void SyncMoving();
  void WriteBackDynamics();

  World& _world;
  PhysicsLayers _layers;
  std::unique_ptr<Bullet> _bullet;
  std::unique_ptr<ContactTracker> _contacts;
  std::vector<Collider*> _colliders;
  std::vector<Collider*> _moving;  // kinematic and dynamic
  std::uint64_t _nextSerial = 1;
  std::uint64_t _steps = 0;
};

}  // namespace engine
