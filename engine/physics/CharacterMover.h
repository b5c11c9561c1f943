#pragma once
// CharacterMover: the capsule of a player-controlled character, moved by collide-and-slide over convex
// sweeps. It is the character's collider too: triggers, ray casts, overlaps and projectiles see it. It
// slides along walls, climbs slopes up to `slopeLimit` and ledges up to `stepHeight`, and treats steeper
// slopes as walls it cannot climb, yet standing on one still counts as ground (the game slides off them).
// Disabled (SetEnabled(false)): it neither moves nor collides and queries do not find it.

#include "engine/physics/Collider.h"

#include <vector>

namespace engine {

class CharacterMover : public Collider {
 public:
  // Which sides of the capsule touched something during the last Move.
  enum CollisionFlags : int { kNone = 0, kSides = 1, kAbove = 2, kBelow = 4 };

  struct Contact {
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;  // of the surface touched, facing the capsule
  };

  float radius = 0.5f;
  float height = 2.0f;       // total, caps included; the capsule stands upright
  float stepHeight = 0.3f;   // the highest ledge it walks onto
  float slopeLimit = 45.0f;  // degrees; steeper surfaces block climbing but still count as ground
  float skinWidth = 0.02f;   // the gap kept from surfaces so that sweeps never start inside them

  static void Fields(FieldVisitor& f, CharacterMover& c) {
    CommonFields(f, c);
    f("Radius", c.radius);
    f("Height", c.height);
    f("StepHeight", c.stepHeight);
    f("SlopeLimit", c.slopeLimit);
    f("SkinWidth", c.skinWidth);
  }

  CharacterMover();

  // Moves by `displacement` in world units, sliding along what it hits; returns CollisionFlags. Nothing
  // happens while disabled. Contacts() and IsGrounded() then describe this move.
  int Move(Vec3 displacement);
  // Whether the last Move ended standing on something (any surface under the capsule, however steep).
  bool IsGrounded() const { return _grounded; }
  int LastFlags() const { return _flags; }
  // Every surface touched during the last Move, in the order touched.
  const std::vector<Contact>& Contacts() const { return _contacts; }
  // Teleports the object (no sweep), for respawns and teleports; safe while disabled or inside geometry:
  // it is pushed out of static geometry it overlaps. Triggers left or entered report at the next step.
  void Place(Vec3 position);

  void SetRadius(float value);
  void SetHeight(float value);

  std::unique_ptr<btCollisionShape> CreateShape(Vec3 worldScale) const override;

 private:
  friend class MoverSweeper;

  void AddContact(Collider* collider, Vec3 point, Vec3 normal);

  std::vector<Contact> _contacts;
  std::vector<Contact> _saved;  // the contacts of a first try while a step up is tried
  bool _grounded = false;
  int _flags = kNone;
};

}  // namespace engine
