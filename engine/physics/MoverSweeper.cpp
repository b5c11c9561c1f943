#include "engine/physics/MoverSweeper.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

struct MoverSweeper::Hit {
  bool hit = false;
  float fraction = 1.0f;
  Vec3 normal;
  Vec3 point;
  Collider* collider = nullptr;
};

namespace {

constexpr int kMaxSlides = 4;
constexpr float kMinMove = 1e-5f;
// A contact whose normal rises above this counts as under the capsule (ground), below minus it as above.
constexpr float kBelowNormalY = 0.05f;
constexpr float kDegToRadF = 0.017453292519943295f;

// What a mover is blocked by: solid static and kinematic colliders whose layers meet its own, outside its
// own object tree. Projectiles and triggers never block it.
bool Blocks(const CharacterMover& mover, const Collider& other, const PhysicsLayers& layers) {
  if (&other == &mover || other.IsTrigger() || other.GetKind() == Collider::Kind::Dynamic) return false;
  if (!layers.Collide(mover.LayerIndex(), other.LayerIndex())) return false;
  const GameObject& own = mover.GetGameObject();
  const GameObject& object = other.GetGameObject();
  return &object != &own && !object.GetTransform().IsChildOf(own.GetTransform());
}

class SweepCallback : public btCollisionWorld::ConvexResultCallback {
 public:
  SweepCallback(const CharacterMover& mover, const PhysicsLayers& layers, Vec3 direction)
      : _mover(mover), _layers(layers), _direction(direction) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Collider* c = PhysicsWorld::ColliderOf(proxy->m_clientObject);
    return c && Blocks(_mover, *c, _layers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    Vec3 normal = bullet::FromBt(n).Normalized();
    // Surfaces we move away from or along do not stop us.
    if (Vec3::Dot(normal, _direction) > -1e-3f) return m_closestHitFraction;
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    hit = {true, r.m_hitFraction, normal, bullet::FromBt(r.m_hitPointLocal),
           PhysicsWorld::ColliderOf(r.m_hitCollisionObject)};
    return r.m_hitFraction;
  }

  MoverSweeper::Hit hit;

 private:
  const CharacterMover& _mover;
  const PhysicsLayers& _layers;
  Vec3 _direction;
};

class PenetrationCallback : public btCollisionWorld::ContactResultCallback {
 public:
  PenetrationCallback(const CharacterMover& mover, const btCollisionObject& self, const PhysicsLayers& layers)
      : _mover(mover), _self(self), _layers(layers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Collider* c = PhysicsWorld::ColliderOf(proxy->m_clientObject);
    return c && Blocks(_mover, *c, _layers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    const float depth = -cp.getDistance();
    if (depth <= deepest) return 0;
    deepest = depth;
    // The normal points from body 1 towards body 0; we want it pointing at the capsule.
    const Vec3 n = bullet::FromBt(cp.m_normalWorldOnB);
    push = w0->getCollisionObject() == &_self ? n : -n;
    return 0;
  }

  float deepest = 0.0f;
  Vec3 push;

 private:
  const CharacterMover& _mover;
  const btCollisionObject& _self;
  const PhysicsLayers& _layers;
};

// From the capsule's centre to its lowest point.
float CapsuleHalfHeight(const btCollisionObject& object) {
  const auto& capsule = static_cast<const btCapsuleShape&>(*object.getCollisionShape());
  return capsule.getHalfHeight() + capsule.getRadius();
}

}  // namespace

MoverSweeper::MoverSweeper(CharacterMover& mover, PhysicsWorld& physics, btCollisionObject& object)
    : _mover(mover),
      _physics(physics),
      _object(object),
      _shape(static_cast<const btConvexShape*>(object.getCollisionShape())),
      _walkableY(std::cos(std::clamp(mover.slopeLimit, 0.0f, 90.0f) * kDegToRadF)),
      _halfHeight(CapsuleHalfHeight(object)) {}

MoverSweeper::Hit MoverSweeper::Sweep(Vec3 from, Vec3 delta) const {
  SweepCallback callback(_mover, _physics.Layers(), delta.Normalized());
  const btTransform start = bullet::Pose(from, Quat::Identity());
  const btTransform end = bullet::Pose(from + delta, Quat::Identity());
  _physics.Native().convexSweepTest(_shape, start, end, callback, 0.0f);
  return callback.hit;
}

bool MoverSweeper::Slide(Vec3& position, Vec3 motion, Pass pass) {
  const float skin = std::max(_mover.skinWidth, 1e-3f);
  const Vec3 wanted = motion.Normalized();
  Vec3 previousNormal;
  bool blocked = false;
  for (int i = 0; i < kMaxSlides; ++i) {
    const float length = motion.Length();
    if (length < kMinMove) break;
    const Vec3 dir = motion / length;
    Hit hit = Sweep(position, dir * (length + skin));
    if (!hit.hit) {
      position += motion;
      break;
    }
    if (hit.fraction <= 0.0f && i == 0 && Depenetrate(position)) {
      hit = Sweep(position, dir * (length + skin));
      if (!hit.hit) {
        position += motion;
        break;
      }
    }
    blocked = true;
    const float travel = std::max(hit.fraction * (length + skin) - skin, 0.0f);
    position += dir * travel;
    // The surface under an edge contact decides whether it is ground (a ledge top) or a slope.
    const Vec3 surface =
        hit.normal.y > kBelowNormalY && hit.normal.y < _walkableY ? SurfaceUnder(position, hit) : hit.normal;
    _mover.AddContact(hit.collider, hit.point, surface);
    const bool walkable = surface.y >= _walkableY;
    Vec3 normal = hit.normal;
    if (pass == Pass::Up) break;
    if (pass == Pass::Down && walkable) break;
    const float aboveFeet = hit.point.y - (position.y - _halfHeight);
    if (pass == Pass::Side && !(walkable && aboveFeet <= _mover.stepHeight + 1e-3f)) {
      // Too steep to climb, a ceiling, or an edge higher than a step: slide as along a vertical wall.
      normal.y = 0.0f;
      normal = normal.Normalized();
      if (normal == Vec3{}) break;
    }
    Vec3 rest = dir * (length - travel);
    motion = Vec3::ProjectOnPlane(rest, normal);
    if (pass == Pass::Side && normal.y == 0.0f) motion.y = 0.0f;
    if (i > 0 && Vec3::Dot(motion, previousNormal) < 0.0f) {
      // In a crease between two surfaces: follow their common edge.
      const Vec3 edge = Vec3::Cross(previousNormal, normal).Normalized();
      motion = edge * Vec3::Dot(motion, edge);
    }
    if (Vec3::Dot(motion, wanted) <= 0.0f) break;
    previousNormal = normal;
  }
  return blocked;
}

// The normal of the surface just under a contact point, a little away from the capsule's axis (on a
// ledge's edge that is its top); the contact normal when nothing is there.
Vec3 MoverSweeper::SurfaceUnder(Vec3 centre, const Hit& hit) const {
  const Vec3 outward = Vec3{hit.point.x - centre.x, 0.0f, hit.point.z - centre.z}.Normalized() * 0.02f;
  const Vec3 origin = hit.point + outward + Vec3{0, 0.05f, 0};
  auto ray = _physics.Raycast(origin, {0, -1, 0}, 0.1f, PhysicsLayers::kAllLayers, &_mover.GetGameObject());
  return ray ? ray->normal : hit.normal;
}

bool MoverSweeper::Depenetrate(Vec3& position) {
  bool moved = false;
  for (int i = 0; i < 4; ++i) {
    _object.setWorldTransform(bullet::Pose(position, Quat::Identity()));
    PenetrationCallback callback(_mover, _object, _physics.Layers());
    _physics.Native().contactTest(&_object, callback);
    if (callback.deepest <= 1e-4f) break;
    position += callback.push * (callback.deepest + std::max(_mover.skinWidth, 1e-3f) * 0.5f);
    moved = true;
  }
  return moved;
}

}  // namespace engine
