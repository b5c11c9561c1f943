#pragma once
// UiTree: small lookups over an object's subtree used by widgets to find their parts by name.

#include <string_view>

#include "engine/core/GameObject.h"

namespace engine {

class UiTree {
 public:
  // The first descendant (depth-first, in child order) with the name, or null.
  static GameObject* FindDescendant(const Transform& root, std::string_view name);
  template <class T>
  static T* FindPart(const Transform& root, std::string_view name) {
    GameObject* object = FindDescendant(root, name);
    return object ? object->GetComponent<T>() : nullptr;
  }
};

}  // namespace engine
