#pragma once
// Handle<T>: a weak reference to a component (or an interface it implements) that reads as none from the
// moment the component is destroyed.

#include "engine/core/Component.h"

#include <concepts>
#include <memory>

namespace engine {

template <class T>
class Handle {
 public:
  Handle() = default;
  // From a component type: the pointer itself carries the lifetime.
  Handle(T* target)  // NOLINT: a pointer converts, nullptr gives none
      requires std::derived_from<T, Component> : _target(target) {
    if (target) _token = static_cast<const Component*>(target)->LifetimeToken();
  }
  // From an interface pointer implemented by `owner`.
  Handle(const Component& owner, T* target) : _token(owner.LifetimeToken()), _target(target) {}
  // The component as T (dynamic_cast), or none.
  static Handle Of(Component* component) {
    if (!component) return {};
    T* target = dynamic_cast<T*>(component);
    if (!target) return {};
    return Handle(*component, target);
  }

  T* Get() const { return _token.expired() ? nullptr : _target; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  void Reset() { *this = Handle(); }
  bool operator==(const Handle& o) const { return Get() == o.Get(); }

 private:
  std::weak_ptr<const void> _token;
  T* _target = nullptr;
};

}  // namespace engine
