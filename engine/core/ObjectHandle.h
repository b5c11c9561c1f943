#pragma once
// ObjectHandle: a weak reference to a GameObject that reads as none from the moment it is destroyed.

#include <memory>

namespace engine {

class GameObject;

class ObjectHandle {
 public:
  ObjectHandle() = default;
  ObjectHandle(GameObject* object);  // NOLINT: a pointer converts, nullptr gives none
  ObjectHandle(GameObject& object) : ObjectHandle(&object) {}  // NOLINT

  GameObject* Get() const { return _token.expired() ? nullptr : _object; }
  explicit operator bool() const { return Get() != nullptr; }
  GameObject* operator->() const { return Get(); }
  GameObject& operator*() const { return *Get(); }
  void Reset() { *this = ObjectHandle(); }
  // Same target and both alive, or both none.
  bool operator==(const ObjectHandle& o) const { return Get() == o.Get(); }

 private:
  std::weak_ptr<const void> _token;
  GameObject* _object = nullptr;
};

}  // namespace engine
