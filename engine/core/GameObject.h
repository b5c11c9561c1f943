#pragma once
// GameObject: a named node of a scene with a Transform and components. Created and destroyed through the
// World; see World::Destroy for what destroying means during a frame.

#include "engine/core/Component.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Scene;
class World;

class GameObject {
 public:
  // Only the World can make the key, so only the World constructs objects.
  class Key {
    friend class World;
    Key() = default;
  };
  GameObject(World& world, Scene& scene, std::string name, Key);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& Tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  int Layer() const { return _layer; }
  void SetLayer(int layer) { _layer = layer; }

  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  // Delivers OnCreated (first activation), OnEnabled and OnDisabled to the components of the subtree
  // whose active-in-hierarchy state changes.
  void SetActive(bool active);

  Transform& GetTransform() { return _transform; }
  const Transform& GetTransform() const { return _transform; }
  Scene& GetScene() const { return *_scene; }
  World& GetWorld() const { return *_world; }
  std::uint64_t Id() const { return _id; }

  // Constructs T in place and runs it through the creation pipeline (inject, OnCreated, OnEnabled,
  // Start queued) when the object is active; on an inactive object it is injected and waits.
  template <class T, class... A>
  T& AddComponent(A&&... args) {
    auto component = std::make_unique<T>(std::forward<A>(args)...);
    T& result = *component;
    Attach(std::move(component));
    return result;
  }
  // Lookups work by concrete, base or interface type and skip destroyed components.
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Self, then each ancestor.
  template <class T>
  T* GetComponentInParent() const;
  // Self, then descendants depth-first; inactive objects are skipped unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // Every live component of this object, in the order added.
  std::vector<Component*> Components() const;
  // Calls visit(Component&) on each live component in order until it returns true (then true); builds no
  // list, for walks that run every frame.
  template <class Visit>
  bool AnyComponent(Visit&& visit) const {
    for (const auto& component : _components) {
      if (!component->_destroyed && visit(*component)) return true;
    }
    return false;
  }
  // Destroys the component (OnDisabled, OnDestroyed, routines stopped); same as World::Destroy(component).
  void RemoveComponent(Component& component);

  ObjectHandle Handle() { return ObjectHandle(this); }
  // One-way: the object's whole tree (from its root) moves to the world's persistent scene and survives
  // scene loads and unloads.
  void MarkPersistent();
  bool IsPersistent() const;
  bool IsDestroyed() const { return _destroyed; }
  std::weak_ptr<const void> HandleToken() const { return _token; }

 private:
  friend class World;
  friend class Transform;
  friend class TemplateBuilder;
  friend class Component;

  void Attach(std::unique_ptr<Component> component);
  template <class T, class Out>
  void CollectInChildren(bool includeInactive, Out&& out) const;

  World* _world;
  Scene* _scene;
  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroyed = false;
  bool _born = false;  // false while a template is being built: components wait for the batch
  std::uint64_t _id = 0;
  std::size_t _slot = 0;  // index in the world's object list
  Transform _transform;
  std::vector<std::unique_ptr<Component>> _components;
  std::shared_ptr<const void> _token;
};

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& component : _components) {
    if (component->_destroyed) continue;
    if (auto* found = dynamic_cast<T*>(component.get())) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> result;
  for (const auto& component : _components) {
    if (component->_destroyed) continue;
    if (auto* found = dynamic_cast<T*>(component.get())) result.push_back(found);
  }
  return result;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &_transform; t; t = t->Parent()) {
    if (auto* found = t->Owner().GetComponent<T>()) return found;
  }
  return nullptr;
}

// `out` returns true to stop the walk.
template <class T, class Out>
void GameObject::CollectInChildren(bool includeInactive, Out&& out) const {
  if (_destroyed || (!includeInactive && !_activeInHierarchy)) return;
  std::vector<const GameObject*> stack{this};
  while (!stack.empty()) {
    const GameObject* object = stack.back();
    stack.pop_back();
    for (const auto& component : object->_components) {
      if (component->_destroyed) continue;
      if (auto* found = dynamic_cast<T*>(component.get())) {
        if (out(found)) return;
      }
    }
    const auto& children = object->_transform.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      const GameObject& child = (*it)->Owner();
      if (child._destroyed || (!includeInactive && !child._activeInHierarchy)) continue;
      stack.push_back(&child);
    }
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* result = nullptr;
  CollectInChildren<T>(includeInactive, [&](T* found) {
    result = found;
    return true;
  });
  return result;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> result;
  CollectInChildren<T>(includeInactive, [&](T* found) {
    result.push_back(found);
    return false;
  });
  return result;
}

template <class T>
T* Component::GetComponent() const {
  return _owner->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInParent() const {
  return _owner->GetComponentInParent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return _owner->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine
