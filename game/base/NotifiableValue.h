#pragma once
// NotifiableValue: an observable value with two change events; setting an equal value raises nothing.

#include "engine/event/Event.h"
#include "engine/event/Subscription.h"

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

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

  // Change handlers run before typed ones, each in subscription order, under engine::Event's rules.
  engine::Subscription SubscribeChange(std::function<void()> handler) {
    return _change.Subscribe(std::move(handler));
  }
  engine::Subscription SubscribeChangeType(std::function<void(const T&)> handler) {
    return _changeType.Subscribe(std::move(handler));
  }

 private:
  void Set(T v) {
    if (_value && *_value == v) return;
    _value = std::move(v);
    const T now = *_value;  // a handler may destroy the value's owner, or set it again
    if (!_change.Fire()) return;
    _changeType.Fire(now);
  }

  std::optional<T> _value;
  engine::Event<> _change;
  engine::Event<const T&> _changeType;
};

}  // namespace game
