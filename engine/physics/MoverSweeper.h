#pragma once
// MoverSweeper: the collide-and-slide loop of one CharacterMover::Move over Bullet's convex sweeps, and the
// push out of overlapping geometry. Internal to the physics module.

#include "engine/core/Vec3.h"

class btCollisionObject;
class btConvexShape;

namespace engine {

class CharacterMover;
class PhysicsWorld;

class MoverSweeper {
 public:
  // Up: stops at the first hit. Side: slides, treating what is too steep as a vertical wall. Down: stops
  // on walkable ground, slides down anything steeper.
  enum class Pass { Up, Side, Down };

  MoverSweeper(CharacterMover& mover, PhysicsWorld& physics, btCollisionObject& object);

  // Moves the capsule centre `position` by `motion`, recording contacts; true when something blocked it.
  bool Slide(Vec3& position, Vec3 motion, Pass pass);
  // Pushes the capsule out of what it overlaps; true when it moved.
  bool Depenetrate(Vec3& position);

  float WalkableY() const { return _walkableY; }
  // From the capsule's centre to its lowest point.
  float HalfHeight() const { return _halfHeight; }

  // One sweep's nearest blocking hit.
  struct Hit;

 private:
  Hit Sweep(Vec3 from, Vec3 delta) const;
  Vec3 SurfaceUnder(Vec3 centre, const Hit& hit) const;

  CharacterMover& _mover;
  PhysicsWorld& _physics;
  btCollisionObject& _object;
  const btConvexShape* _shape;
  float _walkableY;
  float _halfHeight;
};

}  // namespace engine
