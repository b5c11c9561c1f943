#pragma once
// ContactTracker: turns the touching pairs of each physics step into trigger enter / stay / exit and
// collision enter, delivered to the running components of both objects. Internal to the physics module.

#include "engine/core/Vec3.h"

#include <cstdint>
#include <vector>

class btDispatcher;

namespace engine {

class Collider;

class ContactTracker {
 public:
  // Reads the step's contact manifolds, then delivers what changed since the last step.
  void Update(btDispatcher& dispatcher);
  // The collider leaves the world: exits for its trigger pairs now, its other pairs forgotten.
  void Forget(Collider& collider);
  std::size_t TriggerPairCount() const { return _triggers.size(); }

 private:
  struct Pair {
    Collider* first = nullptr;  // the lower serial
    Collider* second = nullptr;
    std::uint64_t firstSerial = 0;
    std::uint64_t secondSerial = 0;
    Vec3 pointOnFirst;
    Vec3 pointOnSecond;
    Vec3 normalToFirst;  // from the second towards the first
    bool operator<(const Pair& o) const {
      return firstSerial != o.firstSerial ? firstSerial < o.firstSerial : secondSerial < o.secondSerial;
    }
    bool SameAs(const Pair& o) const {
      return firstSerial == o.firstSerial && secondSerial == o.secondSerial;
    }
  };
  enum class Event { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
  struct Pending {
    Event event;
    Pair pair;
  };

  void Deliver(const Pending& pending);

  std::vector<Pair> _triggers;
  std::vector<Pair> _collisions;
  std::vector<Pair> _currentTriggers;
  std::vector<Pair> _currentCollisions;
  std::vector<Pending> _pending;
};

}  // namespace engine
