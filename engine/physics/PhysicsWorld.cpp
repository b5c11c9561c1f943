/*
 * Mirrors colliders into a Bullet world, steps that world and answers ray and sphere queries. Add
 * builds a shape and a Bullet object for a collider, Remove and Rebuild tear it down through Drop,
 * and the object's user pointer leads filters and queries back to the collider. A fixed step
 * copies moved transforms into Bullet, simulates, writes dynamic poses back and then updates the
 * contacts. Kind, layer index and Rigidbody are worked out in Build and cached, so later changes
 * to them take effect through Rebuild.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/ColliderBody.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {

namespace {

// Lets Bullet pair two proxies only when our rules allow it (see PhysicsWorld::MayPair).
class PairFilter : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const PhysicsWorld& physics) : _physics(physics) {}
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
    const Collider* a = PhysicsWorld::ColliderOf(proxy0->m_clientObject);
    const Collider* b = PhysicsWorld::ColliderOf(proxy1->m_clientObject);
    // An object without a collider has no layer or kind to judge by, so the pair is let through.
    if (!a || !b) return true;
    return _physics.MayPair(*a, *b);
  }

 private:
  const PhysicsWorld& _physics;
};

// The object itself counts as under the ancestor; a null ancestor matches nothing, so a query
// without an ignored object skips none.
bool IsUnder(const GameObject& object, const GameObject* ancestor) {
  if (!ancestor) return false;
  return &object == ancestor || object.GetTransform().IsChildOf(ancestor->GetTransform());
}

class RayCallback : public btCollisionWorld::ClosestRayResultCallback {
 public:
  RayCallback(const btVector3& from, const btVector3& to, LayerMask mask, const GameObject* ignore)
      : ClosestRayResultCallback(from, to), _mask(mask), _ignore(ignore) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Collider* c = PhysicsWorld::ColliderOf(proxy->m_clientObject);
    // Bit n of the mask stands for layer n: a mask of 5 lets the ray hit layers 0 and 2. Triggers
    // are passed through whatever the mask says.
    if (!c || c->IsTrigger() || !((_mask >> c->LayerIndex()) & 1u)) return false;
    return !IsUnder(c->GetGameObject(), _ignore);
  }

 private:
  LayerMask _mask;
  const GameObject* _ignore;
};

class OverlapCallback : public btCollisionWorld::ContactResultCallback {
 public:
  OverlapCallback(const btCollisionObject& query, LayerMask mask, bool triggers, std::vector<Collider*>& out)
      : _query(query), _mask(mask), _triggers(triggers), _out(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Collider* c = PhysicsWorld::ColliderOf(proxy->m_clientObject);
    return c && (_triggers || !c->IsTrigger()) && ((_mask >> c->LayerIndex()) & 1u);
  }
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Bullet may report the query object on either side of the contact, so the other side is
    // picked by comparison.
    const btCollisionObject* other =
        w0->getCollisionObject() == &_query ? w1->getCollisionObject() : w0->getCollisionObject();
    Collider* c = PhysicsWorld::ColliderOf(other);
    // A collider can touch the sphere at several points, and this search keeps it from being
    // listed more than once.
    if (c && std::find(_out.begin(), _out.end(), c) == _out.end()) _out.push_back(c);
    return 0;
  }

 private:
  const btCollisionObject& _query;
  LayerMask _mask;
  bool _triggers;
  std::vector<Collider*>& _out;
};

// Walks from the collider's object up through its parents to the nearest enabled Rigidbody. The
// collider is Dynamic when that body sits on its own object and is not kinematic; a body on a
// parent, or a kinematic one, makes it Kinematic, so it follows its Transform. A box on a child of
// a falling crate is therefore Kinematic, not a part of the crate's simulated body. A mover is
// recognised first and gets no Rigidbody.
Collider::Kind KindOf(Collider& collider, Rigidbody*& rigidbody) {
  rigidbody = nullptr;
  if (dynamic_cast<CharacterMover*>(&collider)) return Collider::Kind::Mover;
  for (const Transform* t = &collider.GetTransform(); t; t = t->Parent()) {
    for (Rigidbody* body : t->Owner().GetComponents<Rigidbody>()) {
      if (!body->Enabled()) continue;
      rigidbody = body;
      const bool own = &body->GetGameObject() == &collider.GetGameObject();
      return own && !body->isKinematic ? Collider::Kind::Dynamic : Collider::Kind::Kinematic;
    }
  }
  return Collider::Kind::Static;
}

}  // namespace

struct PhysicsWorld::Bullet {
  explicit Bullet(const PhysicsWorld& physics)
      : filter(physics),
        dispatcher(&configuration),
        world(&dispatcher, &broadphase, &solver, &configuration) {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // Static colliders never move on their own; SyncTransform updates one that was moved.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(btVector3(0, -9.81f, 0));
    query.setCollisionShape(&querySphere);
  }

  // Declaration order matters: the dispatcher is built from the configuration, and the world from
  // the dispatcher, broadphase, solver and configuration. Members are destroyed in reverse, so the
  // world goes before the parts it points to.
  PairFilter filter;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  btSphereShape querySphere{1.0f};
  // Scratch object for OverlapSphere. It is not added to the world and has no user pointer, so
  // ColliderOf gives null for it.
  btCollisionObject query;
};

PhysicsWorld::PhysicsWorld(World& world) : PhysicsWorld(world, PhysicsLayers::Load(world.GetResources())) {}

PhysicsWorld::PhysicsWorld(World& world, PhysicsLayers layers)
    : _world(world),
      _layers(std::move(layers)),
      _bullet(std::make_unique<Bullet>(*this)),
      _contacts(std::make_unique<ContactTracker>()) {
  RegisterComponents(world.Registry());
  _world.AddFixedStepSystem(*this);
}

PhysicsWorld::~PhysicsWorld() {
  _world.RemoveFixedStepSystem(*this);
  // Drop erases the collider from the list, which ends the loop. The back pointer is cleared so
  // that a collider outliving this world does not refer to it.
  while (!_colliders.empty()) {
    Collider* collider = _colliders.back();
    Drop(*collider);
    collider->_physics = nullptr;
  }
}

void PhysicsWorld::RegisterComponents(ComponentRegistry& registry) {
  registry.Register<BoxCollider>("BoxCollider");
  registry.Register<SphereCollider>("SphereCollider");
  registry.Register<CapsuleCollider>("CapsuleCollider");
  registry.Register<MeshCollider>("MeshCollider");
  registry.Register<CharacterMover>("CharacterMover");
  registry.Register<Rigidbody>("Rigidbody");
}

Vec3 PhysicsWorld::Gravity() const {
  return bullet::FromBt(_bullet->world.getGravity());
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
  _bullet->world.setGravity(bullet::ToBt(gravity));
}

btDiscreteDynamicsWorld& PhysicsWorld::Native() const {
  return _bullet->world;
}

// The pointer must have been a btCollisionObject* before it became void*, as it is in a proxy's
// m_clientObject. The result is null for an object without a user pointer.
Collider* PhysicsWorld::ColliderOf(const void* bulletObject) {
  if (!bulletObject) return nullptr;
  return static_cast<Collider*>(static_cast<const btCollisionObject*>(bulletObject)->getUserPointer());
}

btRigidBody* PhysicsWorld::RigidOf(const Collider& collider) {
  return collider._body ? collider._body->rigid : nullptr;
}

btCollisionObject* PhysicsWorld::ObjectOf(const Collider& collider) {
  return collider._body ? collider._body->object.get() : nullptr;
}

bool PhysicsWorld::MayPair(const Collider& a, const Collider& b) const {
  if (&a == &b || &a.GetGameObject() == &b.GetGameObject()) return false;
  // Triggers pair with solids but not with each other. A static trigger therefore meets a
  // kinematic solid, yet not a static one, because the next test drops pairs in which neither side
  // moves.
  if (a.IsTrigger() && b.IsTrigger()) return false;
  if (a._kind == Collider::Kind::Static && b._kind == Collider::Kind::Static) return false;
  // Solid pairs matter only for a dynamic body; the mover finds its own blockers by sweeping.
  if (!a.IsTrigger() && !b.IsTrigger() && a._kind != Collider::Kind::Dynamic &&
      b._kind != Collider::Kind::Dynamic)
    return false;
  if (!_layers.Collide(a._layerIndex, b._layerIndex)) return false;
  const Rigidbody* ra = a._body ? a._body->rigidbody : nullptr;
  const Rigidbody* rb = b._body ? b._body->rigidbody : nullptr;
  // Either Rigidbody may ignore the other object, so both sides are asked.
  if (ra && ra->Ignores(b.GetGameObject())) return false;
  if (rb && rb->Ignores(a.GetGameObject())) return false;
  return true;
}

void PhysicsWorld::Add(Collider& collider) {
  if (collider._body) return;
  // Zero means no serial yet. The number is given once and kept when the collider is removed and
  // added again.
  if (collider._serial == 0) collider._serial = _nextSerial++;
  Build(collider);
}

void PhysicsWorld::Remove(Collider& collider) {
  if (!collider._body) return;
  Drop(collider);
  _contacts->Forget(collider);
}

// Unlike Remove, this leaves the contact tracker's record of the collider alone, as the collider
// stays in the world.
void PhysicsWorld::Rebuild(Collider& collider) {
  if (!collider._body) return;
  Drop(collider);
  Build(collider);
}

void PhysicsWorld::Build(Collider& collider) {
  const int layer = _layers.IndexOf(collider.layer);
  if (layer < 0) {
    log::Warning("PhysicsWorld: {} uses unknown layer \"{}\"; it is on \"Default\"",
                 collider.GetGameObject().Name(), collider.layer);
  }
  // IndexOf gives -1 for an unknown name, which becomes index 0 here.
  collider._layerIndex = std::max(layer, 0);
  Rigidbody* rigidbody = nullptr;
  collider._kind = KindOf(collider, rigidbody);

  auto body = std::make_unique<ColliderBody>();
  body->rigidbody = rigidbody;
  Transform& transform = collider.GetTransform();
  // The scale is baked into the shape at this point. Sync updates only the pose, so a new scale
  // needs a Rebuild.
  body->shape = collider.CreateShape(transform.LossyScale());
  body->position = transform.Position();
  body->rotation = transform.Rotation();
  const bool mover = collider._kind == Collider::Kind::Mover;
  // The Bullet object sits at the collider's centre, not at the object's origin. Movers stay
  // upright whatever their Transform's rotation.
  const btTransform pose =
      bullet::Pose(transform.TransformPoint(collider.center), mover ? Quat::Identity() : body->rotation);
  int flags = collider.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;

  if (collider._kind == Collider::Kind::Dynamic) {
    // Bullet treats a mass of zero as static, so a mass that is not positive becomes 1.
    const float mass = rigidbody->mass > 0.0f ? rigidbody->mass : 1.0f;
    btVector3 inertia(0, 0, 0);
    body->shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body->shape.get(), inertia);
    info.m_startWorldTransform = pose;
    info.m_linearDamping = std::clamp(rigidbody->drag, 0.0f, 1.0f);
    auto rigid = std::make_unique<btRigidBody>(info);
    body->rigid = rigid.get();
    rigid->setCollisionFlags(rigid->getCollisionFlags() | flags);
    rigid->setActivationState(DISABLE_DEACTIVATION);
    if (rigidbody->continuous) {
      btVector3 centre;
      btScalar radius = 0;
      body->shape->getBoundingSphere(centre, radius);
      // Swept as a sphere a little smaller than the body whenever it moves more than a fraction of itself.
      rigid->setCcdMotionThreshold(radius * 0.25f);
      // With a bounding radius of 0.4 the sweep starts at a motion of 0.1 per step and uses a
      // sphere of radius 0.2.
      rigid->setCcdSweptSphereRadius(radius * 0.5f);
    }
    // Must be set before addRigidBody, which would otherwise give the body the world's gravity. It
    // also keeps a later SetGravity from reaching the body.
    if (!rigidbody->useGravity) rigid->setFlags(rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->object = std::move(rigid);
  } else {
    body->object = std::make_unique<btCollisionObject>();
    body->object->setCollisionShape(body->shape.get());
    body->object->setWorldTransform(pose);
    const bool isStatic = collider._kind == Collider::Kind::Static;
    flags |= isStatic ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    body->object->setCollisionFlags(flags);
    // Asleep statics are skipped by the per-step bounds update; moving ones are always awake.
    body->object->setActivationState(isStatic ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
  }
  // The user pointer, and the body handed over below, must be in place before the object enters
  // the world: adding it can run the pair filter at once, and MayPair reads both through the
  // collider.
  body->object->setUserPointer(&collider);
  btCollisionObject* object = body->object.get();
  btRigidBody* rigid = body->rigid;
  collider._body = std::move(body);
  _colliders.push_back(&collider);
  if (collider._kind != Collider::Kind::Static) _moving.push_back(&collider);

  if (rigid) {
    _bullet->world.addRigidBody(rigid);
    if (!rigidbody->useGravity) rigid->setGravity(btVector3(0, 0, 0));
    rigidbody->_collider = &collider;
    // Restores the velocity that Drop saved, so a rebuild does not stop a moving body. The force
    // stored on the Rigidbody is handed over and zeroed, so that the next build does not apply it
    // again.
    rigid->setLinearVelocity(bullet::ToBt(rigidbody->_velocity));
    rigid->applyCentralForce(bullet::ToBt(rigidbody->_force));
    rigidbody->_force = Vec3{};
  } else {
    _bullet->world.addCollisionObject(object);
  }
}

void PhysicsWorld::Drop(Collider& collider) {
  ColliderBody* body = collider._body.get();
  if (!body) return;
  if (body->rigid) {
    // A later Build may have linked the Rigidbody to another collider; then neither its velocity
    // nor its link may be touched from here.
    if (body->rigidbody && body->rigidbody->_collider == &collider) {
      body->rigidbody->_velocity = bullet::FromBt(body->rigid->getLinearVelocity());
      body->rigidbody->_collider = nullptr;
    }
    _bullet->world.removeRigidBody(body->rigid);
  } else {
    _bullet->world.removeCollisionObject(body->object.get());
  }
  std::erase(_colliders, &collider);
  std::erase(_moving, &collider);
  // Comes last because this destroys the Bullet object and its shape, to which the world holds
  // plain pointers until the removal above.
  collider._body.reset();
}

// Moves the Bullet object to the Transform's present pose without changing its velocity.
// SyncMoving does not visit static colliders, so a static one that was moved needs this call
// directly.
void PhysicsWorld::Sync(Collider& collider) {
  ColliderBody* body = collider._body.get();
  if (!body) return;
  Transform& transform = collider.GetTransform();
  body->position = transform.Position();
  body->rotation = transform.Rotation();
  const bool mover = collider._kind == Collider::Kind::Mover;
  const btTransform pose =
      bullet::Pose(transform.TransformPoint(collider.center), mover ? Quat::Identity() : body->rotation);
  body->object->setWorldTransform(pose);
  // Bullet includes this second pose in a rigid body's bounds when continuous collision is on.
  // Left stale, it would stretch the bounds back to the old place, so it is set before they are
  // updated.
  if (body->rigid) body->rigid->setInterpolationWorldTransform(pose);
  _bullet->world.updateSingleAabb(body->object.get());
}

void PhysicsWorld::SyncMoving() {
  for (Collider* collider : _moving) {
    const ColliderBody& body = *collider->_body;
    const Transform& transform = collider->GetTransform();
    // Compares exactly with the pose recorded at the last sync or write-back, so a body is moved
    // only if something else changed its Transform since.
    if (transform.Position() == body.position && transform.Rotation() == body.rotation) continue;
    Sync(*collider);
  }
}

void PhysicsWorld::WriteBackDynamics() {
  for (Collider* collider : _moving) {
    ColliderBody& body = *collider->_body;
    if (!body.rigid) continue;
    const btTransform& pose = body.rigid->getWorldTransform();
    const Quat rotation = bullet::FromBt(pose.getRotation());
    Transform& transform = collider->GetTransform();
    // Undoes the centre offset added in Build: with centre (0, 1, 0), scale 2 and no rotation, a
    // Bullet origin at height 5 puts the object at height 3.
    const Vec3 offset = rotation * Vec3::Scale(collider->center, transform.LossyScale());
    transform.SetPosition(bullet::FromBt(pose.getOrigin()) - offset);
    transform.SetRotation(rotation);
    // Read back from the Transform instead of reusing the values just set, since a conversion
    // through a parent can round them and SyncMoving would take the difference for a move.
    body.position = transform.Position();
    body.rotation = transform.Rotation();
  }
}

void PhysicsWorld::FixedStep(float fixedDt) {
  SyncMoving();
  // Zero substeps makes Bullet advance once by exactly fixedDt, with no time carried over or
  // interpolated. The contacts are updated last, when transforms and step count are already
  // current.
  _bullet->world.stepSimulation(fixedDt, 0, fixedDt);
  WriteBackDynamics();
  ++_steps;
  _contacts->Update(_bullet->dispatcher);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                LayerMask mask, const GameObject* ignore) const {
  const Vec3 dir = direction.Normalized();
  // Written as a negated comparison so that a NaN distance is rejected along with zero and
  // negative ones.
  if (dir == Vec3{} || !(maxDistance > 0.0f)) return std::nullopt;
  const btVector3 from = bullet::ToBt(origin), to = bullet::ToBt(origin + dir * maxDistance);
  RayCallback callback(from, to, mask, ignore);
  _bullet->world.rayTest(from, to, callback);
  if (!callback.hasHit()) return std::nullopt;
  RaycastHit hit;
  hit.collider = ColliderOf(callback.m_collisionObject);
  hit.point = bullet::FromBt(callback.m_hitPointWorld);
  hit.normal = bullet::FromBt(callback.m_hitNormalWorld).Normalized();
  // The ray was cast over exactly maxDistance along a unit direction, so a fraction of 0.25 with a
  // maximum of 8 is a distance of 2.
  hit.distance = callback.m_closestHitFraction * maxDistance;
  return hit;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                const GameObject* ignore) const {
  return Raycast(origin, direction, maxDistance, _layers.DefaultQueryMask(), ignore);
}

std::size_t PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out,
                                        LayerMask mask, bool includeTriggers) const {
  // Cleared before the radius check, so old results do not survive a call that finds nothing.
  out.clear();
  if (!(radius > 0.0f)) return 0;
  // The sphere and its object are shared by every call, even though the method is const, so two
  // overlap queries must not run at the same time.
  _bullet->querySphere.setUnscaledRadius(radius);
  _bullet->query.setWorldTransform(bullet::Pose(center, Quat::Identity()));
  OverlapCallback callback(_bullet->query, mask, includeTriggers, out);
  _bullet->world.contactTest(&_bullet->query, callback);
  return out.size();
}

}  // namespace engine
