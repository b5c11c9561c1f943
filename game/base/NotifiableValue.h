#pragma once
// NotifiableValue: an observable value with two change events; setting an equal value raises nothing.

#include "engine/di/Subscription.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace game {

// Texts start out absent rather than empty: the first assignment of "" is a change.
template <typename T>
inline constexpr bool kStartsAbsent = std::is_same_v<T, std::string>;

template <typename T>
class NotifiableValue {
 public:
  NotifiableValue() {
    if constexpr (!kStartsAbsent<T>) _value = T{};
  }
  explicit NotifiableValue(T value) : _value(std::move(value)) {}
  // Copies carry the value only: subscribers belong to the original.
  NotifiableValue(const NotifiableValue& other) : _value(other._value) {}
  NotifiableValue& operator=(const NotifiableValue& other) {
    if (other._value) Set(*other._value);
    return *this;
  }

  // An absent text reads as empty.
  T Value() const { return _value ? *_value : T{}; }
  bool HasValue() const { return _value.has_value(); }

  void SetValue(T v) { Set(std::move(v)); }

  engine::Subscription SubscribeChange(std::function<void()> handler) {
    int id = _state->next++;
    _state->change.emplace(id, std::move(handler));
    return Remover([](State& s, int i) { s.change.erase(i); }, id);
  }
  engine::Subscription SubscribeChangeType(std::function<void(const T&)> handler) {
    int id = _state->next++;
    _state->changeType.emplace(id, std::move(handler));
    return Remover([](State& s, int i) { s.changeType.erase(i); }, id);
  }

 private:
  struct State {
    int next = 0;
    std::map<int, std::function<void()>> change;
    std::map<int, std::function<void(const T&)>> changeType;
  };

  engine::Subscription Remover(void (*erase)(State&, int), int id) {
    std::weak_ptr<State> weak = _state;
    return engine::Subscription([weak, erase, id] {
      if (auto state = weak.lock()) erase(*state, id);
    });
  }

  void Set(T v) {
    if (_value && *_value == v) return;
    _value = std::move(v);
    auto state = _state;  // a handler may destroy the value's owner
    T now = *_value;
    // Handlers may subscribe or unsubscribe while being called; one removed meanwhile is skipped.
    for (int id : Ids(state->change)) {
      auto it = state->change.find(id);
      if (it != state->change.end()) it->second();
    }
    for (int id : Ids(state->changeType)) {
      auto it = state->changeType.find(id);
      if (it != state->changeType.end()) it->second(now);
    }
  }

  template <typename Map>
  static std::vector<int> Ids(const Map& handlers) {
    std::vector<int> ids;
    ids.reserve(handlers.size());
    for (const auto& entry : handlers) ids.push_back(entry.first);
    return ids;
  }

  std::optional<T> _value;
  std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace game
