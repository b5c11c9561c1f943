/*
 * Looks up root objects, skipping destroyed ones that are still listed.
 */
#include "engine/core/Scene.h"

namespace engine {

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> result;
  result.reserve(_roots.size());
  for (GameObject* root : _roots) {
    if (!root->IsDestroyed()) result.push_back(root);
  }
  return result;
}

GameObject* Scene::Find(std::string_view path) const {
  std::size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  for (GameObject* root : _roots) {
    if (root->IsDestroyed() || root->Name() != rootName) continue;
    if (slash == std::string_view::npos) return root;
    // A miss below one root moves on to the next with the same name, so "Canvas/Panel" can be
    // found under a second Canvas.
    if (Transform* found = root->GetTransform().Find(path.substr(slash + 1))) return &found->Owner();
  }
  return nullptr;
}

}  // namespace engine
