#pragma once
// Scene: a set of root objects loaded and unloaded together, with the injector used for its new components.

#include "engine/core/GameObject.h"
#include "engine/core/Injector.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Scene {
 public:
  Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return _name; }
  // Position in content/scenes/index.json (or registration order); -1 for scenes that are not listed.
  int BuildIndex() const { return _buildIndex; }
  // False once unloading has begun.
  bool IsLoaded() const { return _loaded; }
  bool IsPersistent() const { return _persistent; }

  // Root objects that are not destroyed, in creation order.
  std::vector<GameObject*> RootObjects() const;
  // The same without building a list (per-frame walks): visit(GameObject&) for each.
  template <class Visit>
  void ForEachRoot(Visit&& visit) const {
    for (std::size_t i = 0; i < _roots.size(); ++i) {
      if (!_roots[i]->IsDestroyed()) visit(*_roots[i]);
    }
  }
  // visit(T&) for each T on active objects, in FindObjectsOfType's order, until it returns true (then
  // true); builds no list, for lookups that run every frame.
  template <class T, class Visit>
  bool AnyOfType(Visit&& visit) const {
    for (std::size_t i = 0; i < _roots.size(); ++i) {
      if (AnyInTree<T>(*_roots[i], visit)) return true;
    }
    return false;
  }
  // A root object by name, or an object by path whose first part names the root ("Canvas/Panel").
  GameObject* Find(std::string_view path) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (GameObject* root : RootObjects()) {
      if (auto* found = root->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> result;
    for (GameObject* root : RootObjects()) {
      auto found = root->GetComponentsInChildren<T>(includeInactive);
      result.insert(result.end(), found.begin(), found.end());
    }
    return result;
  }

  void SetInjector(Injector injector) { _injector = std::move(injector); }
  const Injector& GetInjector() const { return _injector; }

  // The scene document it was loaded from (null for scenes made in code); other layers read their own
  // top-level members here.
  const nlohmann::json& Document() const { return _document; }

 private:
  template <class T, class Visit>
  static bool AnyInTree(const GameObject& object, Visit& visit) {
    if (object.IsDestroyed() || !object.ActiveInHierarchy()) return false;
    const bool found = object.AnyComponent([&](Component& component) {
      T* typed = dynamic_cast<T*>(&component);
      return typed && visit(*typed);
    });
    if (found) return true;
    const std::vector<Transform*>& children = object.GetTransform().Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (AnyInTree<T>(children[i]->Owner(), visit)) return true;
    }
    return false;
  }

  friend class World;
  friend class SceneManager;
  friend class Transform;

  std::string _name;
  int _buildIndex;
  bool _loaded = true;
  bool _persistent = false;
  std::vector<GameObject*> _roots;
  Injector _injector;
  nlohmann::json _document;
};

}  // namespace engine
