/*
 * Keeps an object's own state and leaves wider changes, such as activation, component attachment
 * and removal, and scene moves, to the World.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace engine {

// The token's byte is a dummy: only its ownership counts, as weak pointers from HandleToken expire
// with it.
GameObject::GameObject(World& world, Scene& scene, std::string name, Key)
    : _world(&world),
      _scene(&scene),
      _name(std::move(name)),
      _transform(*this),
      _token(std::make_shared<char>(0)) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (_destroyed || _activeSelf == active) return;
  // Set before RefreshActive, which is given only the object and not the new value.
  _activeSelf = active;
  _world->RefreshActive(*this);
}

std::vector<Component*> GameObject::Components() const {
  std::vector<Component*> result;
  result.reserve(_components.size());
  for (const auto& component : _components) {
    // Destroyed components can still sit in the list, so they are filtered out here.
    if (!component->_destroyed) result.push_back(component.get());
  }
  return result;
}

void GameObject::RemoveComponent(Component& component) {
  if (component._owner != this) {
    log::Warning("GameObject: {} does not own the component to remove", _name);
    return;
  }
  _world->Destroy(component);
}

void GameObject::MarkPersistent() {
  if (_destroyed) return;
  // Works from the root so that a call on a child moves the whole tree and never splits it between
  // scenes.
  GameObject& root = _transform.Root().Owner();
  Scene& persistent = _world->PersistentScene();
  if (root._scene == &persistent) return;
  _world->MoveToScene(root, persistent);
}

bool GameObject::IsPersistent() const {
  return _scene->IsPersistent();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  _world->AttachComponent(*this, std::move(component));
}

}  // namespace engine
