#pragma once
// UiEvent: the listeners of one widget event (a click, a value change), delivered through engine::Event.
// A listener is kept either by the Subscription that adding it returns, or, when added with an owner's
// lifetime token, by the event itself until that owner has ended.

#include "engine/event/Event.h"
#include "engine/event/Subscription.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
 public:
  // The listener stays until the returned subscription is dropped or reset.
  [[nodiscard]] Subscription AddListener(std::function<void(Args...)> listener) {
    return _event.Subscribe(std::move(listener));
  }
  // The listener stays as long as `owner` lives (a component's LifetimeToken); it is never called after.
  void AddListener(std::function<void(Args...)> listener, std::weak_ptr<const void> owner) {
    if (!listener || owner.expired()) return;
    std::erase_if(_owned, [](const Owned& o) { return o.owner.expired(); });
    Subscription subscription = _event.Subscribe([owner, listener = std::move(listener)](Args... args) {
      if (!owner.expired()) listener(args...);
    });
    _owned.push_back({std::move(owner), std::move(subscription)});
  }
  void RemoveAllListeners() {
    _owned.clear();
    _event = Event<Args...>();
  }
  std::size_t ListenerCount() const { return _event.Count(); }

  // Delivery follows engine::Event: listeners added during it are first called by the next one, removed ones
  // are not called again.
  void Invoke(Args... args) { _event.Fire(args...); }

 private:
  struct Owned {
    std::weak_ptr<const void> owner;
    Subscription subscription;
  };
  Event<Args...> _event;
  std::vector<Owned> _owned;
};

}  // namespace engine
