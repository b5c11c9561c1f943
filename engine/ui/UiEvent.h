#pragma once
// UiEvent: listeners of one widget event (a click, a value change). Adding returns an id to remove it by;
// a listener bound to an owner's lifetime token is dropped once the owner has ended.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using ListenerId = std::uint64_t;

template <class... Args>
class UiEvent {
 public:
  ListenerId AddListener(std::function<void(Args...)> listener, std::weak_ptr<const void> owner = {}) {
    const ListenerId id = ++_nextId;
    const bool bound = !owner.expired();
    _listeners.push_back({id, std::move(listener), std::move(owner), bound});
    return id;
  }
  bool RemoveListener(ListenerId id) {
    for (auto it = _listeners.begin(); it != _listeners.end(); ++it) {
      if (it->id == id) {
        _listeners.erase(it);
        return true;
      }
    }
    return false;
  }
  void RemoveAllListeners() { _listeners.clear(); }
  std::size_t ListenerCount() const { return _listeners.size(); }

  // Listeners added or removed by a listener take effect from the next Invoke.
  void Invoke(Args... args) {
    std::erase_if(_listeners, [](const Entry& e) { return e.bound && e.owner.expired(); });
    const auto snapshot = _listeners;
    for (const Entry& e : snapshot) {
      if (e.bound && e.owner.expired()) continue;
      if (e.listener) e.listener(args...);
    }
  }

 private:
  struct Entry {
    ListenerId id;
    std::function<void(Args...)> listener;
    std::weak_ptr<const void> owner;
    bool bound;
  };
  std::vector<Entry> _listeners;
  ListenerId _nextId = 0;
};

}  // namespace engine
