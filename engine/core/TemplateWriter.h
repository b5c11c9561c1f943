#pragma once
// TemplateWriter: the template JSON of a live object tree (the inverse of instantiation), for tools and for
// cloning. References inside the tree are written as paths relative to its root.

#include <nlohmann/json.hpp>

namespace engine {

class ComponentRegistry;
class GameObject;

class TemplateWriter {
 public:
  // Components whose type is not registered are left out with a warning; destroyed parts are skipped.
  static nlohmann::json Write(const ComponentRegistry& registry, GameObject& root);

 private:
  static nlohmann::json WriteNode(const ComponentRegistry& registry, GameObject& object,
                                  const GameObject& root);
};

}  // namespace engine
