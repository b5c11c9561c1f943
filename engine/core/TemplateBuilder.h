#pragma once
// TemplateBuilder: turns template and scene JSON into object trees that are not yet born (no component has
// been injected or created); the World then runs them through the creation pipeline.

#include "engine/core/FieldVisitor.h"
#include "engine/core/Template.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {

class GameObject;
class Scene;
class Transform;
class World;

class TemplateBuilder {
 public:
  TemplateBuilder(World& world, Scene& scene) : _world(world), _scene(scene) {}

  // The template's root under `parent` (or as a scene root); nullptr when the document is not an object.
  GameObject* BuildTemplate(const Template& source, Transform* parent);
  // Every root object of a scene document's "objects" array; references in them are relative to the
  // scene, their first part naming a root object.
  void BuildScene(const nlohmann::json& objects, const std::string& label);
  // Sets every reference field queued while building; unresolved paths log a warning.
  void ResolveReferences();
  // Every object built, parents before children, in creation order.
  const std::vector<GameObject*>& Objects() const { return _objects; }

 private:
  struct Instance {
    GameObject* root = nullptr;  // null: paths are relative to the scene
    std::vector<PendingReference> references;
  };

  GameObject* BuildNode(const nlohmann::json& node, const std::string& path, Transform* parent,
                        Instance& instance);
  GameObject* BuildNested(const nlohmann::json& node, const std::string& path, Transform* parent);
  void ApplyObjectFields(const nlohmann::json& node, const std::string& path, GameObject& object);
  void AddComponents(const nlohmann::json& list, const std::string& path, GameObject& object,
                     Instance& instance);

  World& _world;
  Scene& _scene;
  std::vector<GameObject*> _objects;
  std::vector<Instance> _instances;
  std::vector<std::string> _nesting;  // template paths being built, to catch cycles
};

}  // namespace engine
