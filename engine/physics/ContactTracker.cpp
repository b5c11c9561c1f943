/*
 * Compares the pairs touching in this step with those of the last one and reports the differences
 * as events. Update reduces each contact manifold to one pair, sorts and deduplicates the pairs,
 * merges them with the stored lists into a pending queue, stores the new lists and only then
 * delivers. Handlers may take colliders out of the world during delivery, so membership is checked
 * again before each event. Forget handles a departing collider outside that cycle and sends its
 * trigger exits directly.
 */
#include "engine/physics/ContactTracker.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderBody.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <exception>

namespace engine {

namespace {

// A trigger counts as touched from this gap on: a character standing its skin width above a pad that is flush
// with the floor is on the pad.
constexpr float kTriggerSlop = 0.025f;
// Solid contacts: touching or within a hair (Bullet stops fast bodies just short of what they hit).
constexpr float kCollisionSlop = 0.005f;

// Exceptions are caught per component, so one failing handler does not keep the others, or later
// events, from running. The enabled check comes right before each call, so a component disabled by
// an earlier handler is skipped.
template <class Fn>
void ForEachRunning(GameObject& object, const char* what, Fn&& fn) {
  for (Component* component : object.Components()) {
    if (!component->IsActiveAndEnabled()) continue;
    try {
      fn(*component);
    } catch (const std::exception& e) {
      log::Error("PhysicsWorld: {} of a component on {} failed: {}", what, object.Name(), e.what());
    } catch (...) {
      log::Error("PhysicsWorld: {} of a component on {} failed", what, object.Name());
    }
  }
}

// A collider without a rigid body counts as standing still.
Vec3 VelocityOf(const Collider& collider) {
  const btRigidBody* body = PhysicsWorld::RigidOf(collider);
  return body ? bullet::FromBt(body->getLinearVelocity()) : Vec3{};
}

// Merges the sorted previous and current pair lists; `both`, `onlyNew` and `onlyOld` get each pair.
template <class Pair, class Both, class New, class Old>
void Merge(const std::vector<Pair>& old, const std::vector<Pair>& now, Both&& both, New&& onlyNew,
           Old&& onlyOld) {
  // Both lists must be sorted and free of duplicates. Old {1, 3} against now {2, 3} gives
  // onlyOld(1), onlyNew(2), both(3).
  std::size_t i = 0, j = 0;
  while (i < old.size() || j < now.size()) {
    if (j == now.size() || (i < old.size() && old[i] < now[j])) {
      onlyOld(old[i++]);
    } else if (i == old.size() || now[j] < old[i]) {
      onlyNew(now[j++]);
    } else {
      // The current pair is passed on, so a stay carries this step's points and normal.
      both(now[j]);
      ++i;
      ++j;
    }
  }
}

}  // namespace

void ContactTracker::Update(btDispatcher& dispatcher) {
  _currentTriggers.clear();
  _currentCollisions.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const int count = manifold->getNumContacts();
    if (count == 0) continue;
    Collider* a = PhysicsWorld::ColliderOf(manifold->getBody0());
    Collider* b = PhysicsWorld::ColliderOf(manifold->getBody1());
    if (!a || !b || a == b) continue;
    // The contact with the smallest distance, negative when penetrating, stands for the whole
    // manifold. If even that one is beyond the slop, no other can be within it.
    int deepest = 0;
    for (int k = 1; k < count; ++k) {
      if (manifold->getContactPoint(k).getDistance() < manifold->getContactPoint(deepest).getDistance())
        deepest = k;
    }
    const btManifoldPoint& point = manifold->getContactPoint(deepest);
    const bool trigger = a->IsTrigger() || b->IsTrigger();
    if (point.getDistance() > (trigger ? kTriggerSlop : kCollisionSlop)) continue;
    Pair pair;
    const Vec3 onA = bullet::FromBt(point.getPositionWorldOnA());
    const Vec3 onB = bullet::FromBt(point.getPositionWorldOnB());
    const Vec3 towardsA = bullet::FromBt(point.m_normalWorldOnB);
    // The lower serial goes first whichever way round Bullet lists the bodies, so a pair compares
    // equal from step to step. Swapping the colliders also swaps the points and turns the normal,
    // which must point towards the first.
    if (a->_serial < b->_serial) {
      pair = {a, b, a->_serial, b->_serial, onA, onB, towardsA};
    } else {
      pair = {b, a, b->_serial, a->_serial, onB, onA, -towardsA};
    }
    (trigger ? _currentTriggers : _currentCollisions).push_back(pair);
  }
  for (auto* list : {&_currentTriggers, &_currentCollisions}) {
    // One pair can appear in several manifolds, for instance when a body touches a compound shape.
    // Sorting puts the repeats side by side for unique to drop, and ordering by serial rather than
    // by address keeps the delivery order repeatable.
    std::sort(list->begin(), list->end());
    list->erase(
        std::unique(list->begin(), list->end(), [](const Pair& x, const Pair& y) { return x.SameAs(y); }),
        list->end());
  }

  _pending.clear();
  Merge(
      _triggers, _currentTriggers,
      [&](const Pair& p) {
        _pending.push_back({Event::TriggerStay, p});
      },
      [&](const Pair& p) {
        _pending.push_back({Event::TriggerEnter, p});
      },
      [&](const Pair& p) {
        _pending.push_back({Event::TriggerExit, p});
      });
  // Solid pairs report only their beginning; those that persist or end produce no event.
  Merge(
      _collisions, _currentCollisions, [](const Pair&) {},
      [&](const Pair& p) {
        _pending.push_back({Event::CollisionEnter, p});
      },
      [](const Pair&) {});
  // The new lists go in before any handler runs, so a Forget during delivery edits the pairs of
  // this step and not those of the last.
  _triggers.swap(_currentTriggers);
  _collisions.swap(_currentCollisions);

  // Exits first, so that moving from one zone into the next ends the first before the second begins.
  for (Event kind : {Event::TriggerExit, Event::TriggerEnter, Event::TriggerStay, Event::CollisionEnter}) {
    // Within one kind, events keep the serial order the merge produced.
    for (std::size_t i = 0; i < _pending.size(); ++i) {
      const Pending pending = _pending[i];
      if (pending.event != kind) continue;
      // A collider that left during delivery has had its exits already.
      if (!pending.pair.first->InWorld() || !pending.pair.second->InWorld()) continue;
      Deliver(pending);
    }
  }
}

void ContactTracker::Deliver(const Pending& pending) {
  Collider& first = *pending.pair.first;
  Collider& second = *pending.pair.second;
  switch (pending.event) {
    case Event::TriggerEnter:
      ForEachRunning(first.GetGameObject(), "OnTriggerEnter",
                     [&](Component& c) { c.OnTriggerEnter(second); });
      ForEachRunning(second.GetGameObject(), "OnTriggerEnter",
                     [&](Component& c) { c.OnTriggerEnter(first); });
      break;
    case Event::TriggerStay:
      ForEachRunning(first.GetGameObject(), "OnTriggerStay", [&](Component& c) { c.OnTriggerStay(second); });
      ForEachRunning(second.GetGameObject(), "OnTriggerStay", [&](Component& c) { c.OnTriggerStay(first); });
      break;
    case Event::TriggerExit:
      ForEachRunning(first.GetGameObject(), "OnTriggerExit", [&](Component& c) { c.OnTriggerExit(second); });
      ForEachRunning(second.GetGameObject(), "OnTriggerExit", [&](Component& c) { c.OnTriggerExit(first); });
      break;
    case Event::CollisionEnter: {
      // Both velocities are read before any handler can change them. If the first moves at 5 along
      // X and the second rests, the first is told -5 and the second +5.
      const Vec3 v1 = VelocityOf(first), v2 = VelocityOf(second);
      const Collision toFirst{&second, second.AttachedRigidbody(), pending.pair.pointOnSecond,
                              pending.pair.normalToFirst, v2 - v1};
      const Collision toSecond{&first, first.AttachedRigidbody(), pending.pair.pointOnFirst,
                               -pending.pair.normalToFirst, v1 - v2};
      ForEachRunning(first.GetGameObject(), "OnCollisionEnter",
                     [&](Component& c) { c.OnCollisionEnter(toFirst); });
      // A handler on the first object may have removed the second collider.
      if (!second.InWorld()) break;
      ForEachRunning(second.GetGameObject(), "OnCollisionEnter",
                     [&](Component& c) { c.OnCollisionEnter(toSecond); });
      break;
    }
  }
}

void ContactTracker::Forget(Collider& collider) {
  auto involves = [&](const Pair& p) { return p.first == &collider || p.second == &collider; };
  std::erase_if(_collisions, involves);
  // The pairs are copied out and erased before delivery, so a handler that causes another Forget
  // does not find them again and report the same exit twice.
  std::vector<Pair> leaving;
  for (const Pair& p : _triggers) {
    if (involves(p)) leaving.push_back(p);
  }
  if (leaving.empty()) return;
  std::erase_if(_triggers, involves);
  for (const Pair& p : leaving) {
    Collider& other = p.first == &collider ? *p.second : *p.first;
    if (!other.InWorld()) continue;
    Deliver({Event::TriggerExit, p});
  }
}

}  // namespace engine
