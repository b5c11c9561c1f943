/*
 * Searches a subtree by name, finishing each child's own descendants before the next sibling and
 * skipping destroyed objects with everything below them.
 */
#include "engine/ui/UiTree.h"

namespace engine {

GameObject* UiTree::FindDescendant(const Transform& root, std::string_view name) {
  for (Transform* child : root.Children()) {
    if (child->Owner().IsDestroyed()) continue;
    if (child->Owner().Name() == name) return &child->Owner();
    if (GameObject* found = FindDescendant(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace engine
