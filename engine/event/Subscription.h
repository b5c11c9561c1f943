#pragma once
// Subscription: owns one handler on an Event; dropping or resetting it removes the handler. Move-only, and
// harmless when the event is already gone.

#include "engine/event/EventCore.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

template <typename... Args>
class Event;

class Subscription {
 public:
  Subscription() = default;
  Subscription(Subscription&& other) noexcept
      : _core(std::move(other._core)), _id(std::exchange(other._id, 0)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      _core = std::move(other._core);
      _id = std::exchange(other._id, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  // Whether this still holds a handler on an event that exists.
  bool Active() const {
    if (_id == 0) return false;
    auto core = _core.lock();
    return core && !core->Closed();
  }
  // Removes the handler; harmless when it is already gone or the event has died.
  void Reset() {
    const uint64_t id = std::exchange(_id, 0);
    auto core = std::exchange(_core, {}).lock();
    if (core && id != 0) core->Remove(id);
  }

 private:
  template <typename... Args>
  friend class Event;
  Subscription(std::weak_ptr<detail::EventCore> core, uint64_t id) : _core(std::move(core)), _id(id) {}

  std::weak_ptr<detail::EventCore> _core;
  uint64_t _id = 0;
};

}  // namespace engine
