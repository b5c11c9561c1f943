#pragma once
// Collider: the base of every physics shape on a scene object. Without a Rigidbody on its object or a
// parent it is static; under a kinematic Rigidbody (or a Rigidbody on a parent) it follows its transform
// every physics step; beside a dynamic Rigidbody it is that body's shape. A trigger reports trigger
// enter / stay / exit instead of blocking. Sizes and the transform's scale are read when the collider is
// enabled (or on Refresh); a static collider keeps its pose until SyncTransform.

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Vec3.h"

#include <cstdint>
#include <memory>
#include <string>

class btCollisionShape;

namespace engine {

class ColliderBody;
class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
 public:
  enum class Kind { Static, Kinematic, Dynamic, Mover };

  Collider();
  ~Collider() override;

  std::string layer = "Default";  // a name from PhysicsLayers; unknown names fall back to "Default"
  bool isTrigger = false;
  Vec3 center;  // local offset of the shape from the object's origin

  // The fields every collider shares; each kind's Fields calls it first.
  static void CommonFields(FieldVisitor& f, Collider& c) {
    f("Layer", c.layer);
    f("IsTrigger", c.isTrigger);
    f("Center", c.center);
  }

  bool IsTrigger() const { return isTrigger; }
  Kind GetKind() const { return _kind; }
  int LayerIndex() const { return _layerIndex; }
  // In a physics world now (enabled on an active object while one exists).
  bool InWorld() const { return _body != nullptr; }
  // The Rigidbody that moves this collider: on its object, else the nearest parent's; nullptr when static.
  Rigidbody* AttachedRigidbody() const;
  PhysicsWorld* Physics() const { return _physics; }

  // Rebuilds the shape and body from the fields and the transform (after changing sizes, layer or scale).
  void Refresh();
  // Moves a static collider to its transform's current pose (others follow on their own).
  void SyncTransform();

  // The shape at the object's world scale; the physics module calls it.
  virtual std::unique_ptr<btCollisionShape> CreateShape(Vec3 worldScale) const = 0;

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class PhysicsWorld;
  friend class ContactTracker;

  std::unique_ptr<ColliderBody> _body;
  PhysicsWorld* _physics = nullptr;
  Kind _kind = Kind::Static;
  int _layerIndex = 0;
  std::uint64_t _serial = 0;  // creation order in the physics world, for stable contact ordering
};

}  // namespace engine
