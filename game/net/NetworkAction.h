#pragma once
// NetworkAction: a network callback that several listeners share; the network layer's names over an
// engine::Event, whose header gives the delivery rules.

#include <cstddef>
#include <utility>

#include "engine/event/Event.h"
#include "engine/event/Subscription.h"

namespace game {

template <typename... Args>
class NetworkAction {
 public:
  // The subscription removes exactly that handler when dropped; an empty handler adds nothing.
  template <typename F>
  [[nodiscard]] engine::Subscription Add(F&& handler) {
    return _event.Subscribe(std::forward<F>(handler));
  }

  bool HasHandlers() const { return !_event.Empty(); }
  size_t HandlerCount() const { return _event.Count(); }

  // Calls every handler in the order they were added.
  template <typename... Values>
  void Invoke(Values&&... values) const {
    _event.Fire(std::forward<Values>(values)...);
  }

 private:
  engine::Event<Args...> _event;
};

}  // namespace game
