/*
 * Moves an upright capsule by sweeping it up, then sideways, then down, and writes the resulting
 * pose to the transform and to Bullet. The sweeps report what they touch through AddContact, which
 * fills the contact list and the side flags; Move reads both afterwards to judge a step and to set
 * the grounded state. That state carries over to the next Move, where it decides whether a ledge
 * may be climbed. Place skips the sweeps and clears all three.
 */
#include "engine/physics/CharacterMover.h"

#include "engine/core/GameObject.h"
#include "engine/physics/MoverSweeper.h"
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kMinMove = 1e-5f;
// A contact whose normal rises above this counts as under the capsule (ground), below minus it as above.
constexpr float kBelowNormalY = 0.05f;

}  // namespace

// The reserved capacity doubles as the limit on recorded contacts, since AddContact does not grow
// the list.
CharacterMover::CharacterMover() {
  _contacts.reserve(16);
  _saved.reserve(16);
}

void CharacterMover::SetRadius(float value) {
  radius = value;
  Refresh();
}

void CharacterMover::SetHeight(float value) {
  height = value;
  Refresh();
}

std::unique_ptr<btCollisionShape> CharacterMover::CreateShape(Vec3 worldScale) const {
  const float r = std::max(radius * std::max(std::fabs(worldScale.x), std::fabs(worldScale.z)), 1e-3f);
  const float h = height * std::fabs(worldScale.y);
  return std::make_unique<btCapsuleShape>(r, std::max(h - 2.0f * r, 0.0f));
}

void CharacterMover::AddContact(Collider* collider, Vec3 point, Vec3 normal) {
  // A contact beyond the capacity is left out of the list but still sets its flag below, so
  // grounding does not depend on the list having room.
  if (_contacts.size() < _contacts.capacity()) _contacts.push_back({collider, point, normal});
  if (normal.y > kBelowNormalY) {
    _flags |= kBelow;
  } else if (normal.y < -kBelowNormalY) {
    _flags |= kAbove;
  } else {
    _flags |= kSides;
  }
}

int CharacterMover::Move(Vec3 displacement) {
  btCollisionObject* object = PhysicsWorld::ObjectOf(*this);
  // Returning here leaves the contacts, flags and grounded state of the previous move in place.
  if (!object || !IsActiveAndEnabled() || !Physics()) return kNone;
  const bool wasGrounded = _grounded;
  _contacts.clear();
  _flags = kNone;
  _grounded = false;

  Transform& transform = GetTransform();
  // The sweeps work on the capsule's centre, so its world offset from the object's origin is added
  // here and taken off again before the transform is written.
  const Vec3 offset = transform.TransformPoint(center) - transform.Position();
  const Vec3 start = transform.Position() + offset;
  MoverSweeper sweeper(*this, *Physics(), *object);
  const Vec3 horizontal{displacement.x, 0.0f, displacement.z};
  const bool walking = horizontal.SqrLength() > kMinMove * kMinMove;

  auto run = [&](float step) {
    Vec3 position = start;
    float up = std::max(displacement.y, 0.0f) + step;
    if (up > 0.0f) {
      const float before = position.y;
      sweeper.Slide(position, {0.0f, up, 0.0f}, MoverSweeper::Pass::Up);
      // Keep the rise actually achieved. With a step of 0.3 under a ceiling that allows 0.2, and a
      // fall of 0.1, the way down is 0.3 rather than 0.4.
      up = position.y - before;
    }
    const bool blocked = walking && sweeper.Slide(position, horizontal, MoverSweeper::Pass::Side);
    // Down: the requested fall, plus whatever the step lifted.
    const float down = std::min(displacement.y, 0.0f) - std::min(up, step);
    if (down < 0.0f) sweeper.Slide(position, {0.0f, down, 0.0f}, MoverSweeper::Pass::Down);
    return std::pair{position, blocked};
  };

  auto [position, blocked] = run(0.0f);
  // A step is tried only from the ground and never while rising, so a jump against a wall does not
  // climb it.
  if (blocked && wasGrounded && stepHeight > 0.0f && displacement.y <= 0.0f) {
    // Something was in the way: try again lifted by the step height, and keep it if that got further and
    // ended on walkable ground.
    _saved = _contacts;
    const int plainFlags = _flags;
    _contacts.clear();
    _flags = kNone;
    auto [stepped, ignored] = run(stepHeight);
    (void)ignored;
    const auto flat = [](Vec3 v) { return Vec3{v.x, 0.0f, v.z}; };
    const bool further =
        (flat(stepped) - flat(start)).SqrLength() > (flat(position) - flat(start)).SqrLength() + 1e-6f;
    // Accepted only when it ends on walkable ground no higher than a step above where it started.
    const float startFeet = start.y - sweeper.HalfHeight();
    bool onWalkable = false, tooHigh = false;
    for (const Contact& c : _contacts) {
      if (c.normal.y >= sweeper.WalkableY()) onWalkable = true;
      // Feet starting at 0 with a step height of 0.3 reject ground touched above 0.31. Without
      // this, sliding up a slope after the lift could gain more than one step.
      if (c.normal.y > kBelowNormalY && c.point.y - startFeet > stepHeight + 0.01f) tooHigh = true;
    }
    if (further && onWalkable && !tooHigh && (_flags & kBelow)) {
      position = stepped;
    } else {
      // The rejected try overwrote both, so the contacts and flags of the plain move return
      // together to match the position kept.
      _contacts = _saved;
      _flags = plainFlags;
    }
  }

  _grounded = (_flags & kBelow) != 0;
  transform.SetPosition(position - offset);
  Physics()->Sync(*this);
  return _flags;
}

// The transform is set even when there is no Bullet object or physics world; only the push out of
// overlaps and the sync need them.
void CharacterMover::Place(Vec3 position) {
  GetTransform().SetPosition(position);
  _contacts.clear();
  _flags = kNone;
  _grounded = false;
  btCollisionObject* object = PhysicsWorld::ObjectOf(*this);
  if (!object || !Physics()) return;
  Transform& transform = GetTransform();
  const Vec3 offset = transform.TransformPoint(center) - transform.Position();
  Vec3 centre = position + offset;
  MoverSweeper sweeper(*this, *Physics(), *object);
  if (sweeper.Depenetrate(centre)) transform.SetPosition(centre - offset);
  Physics()->Sync(*this);
}

}  // namespace engine
