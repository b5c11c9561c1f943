/*
 * Builds object trees from template and scene JSON in two passes. The first pass walks the nodes
 * recursively, creating objects, applying their fields and attaching components, while references
 * found in component fields are queued in an Instance. The second pass, ResolveReferences, turns
 * the queued paths into objects, so it must run after building is done. An Instance stands for one
 * template or one scene document and decides where its reference paths start. Nested templates go
 * back through BuildTemplate and so get an Instance of their own.
 */
#include "engine/core/TemplateBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace engine {

namespace {

// Compared with the size of _nesting, which also counts the scene label or outermost template at
// the bottom of the stack.
constexpr std::size_t kMaxNesting = 32;

// Writes to out only after the size and all elements have been checked, so a failed read leaves it
// unchanged. Whole numbers such as [1, 2, 3] are accepted.
bool ReadVec3(const nlohmann::json& j, Vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (const auto& e : j) {
    if (!e.is_number()) return false;
  }
  out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  return true;
}

// The element count picks the form: three numbers are Euler angles, four are a quaternion. The
// quaternion is normalised, so [0, 0, 0, 2] is read as [0, 0, 0, 1].
bool ReadRotation(const nlohmann::json& j, Quat& out) {
  Vec3 euler;
  if (ReadVec3(j, euler)) {
    out = Quat::FromEuler(euler);
    return true;
  }
  if (!j.is_array() || j.size() != 4) return false;
  for (const auto& e : j) {
    if (!e.is_number()) return false;
  }
  out = Quat{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()}.Normalized();
  return true;
}

}  // namespace

// The path is on _nesting only while its own tree is being built, so siblings may use the same
// template while a cycle is still caught. Inner templates finish first, so their Instances come
// before the enclosing one in _instances.
GameObject* TemplateBuilder::BuildTemplate(const Template& source, Transform* parent) {
  _nesting.push_back(source.Path());
  Instance instance;
  GameObject* root = BuildNode(source.Root(), source.Path(), parent, instance);
  _nesting.pop_back();
  instance.root = root;
  _instances.push_back(std::move(instance));
  return root;
}

void TemplateBuilder::BuildScene(const nlohmann::json& objects, const std::string& label) {
  if (objects.is_null()) return;
  if (!objects.is_array()) {
    log::Error("Template: {}: \"objects\" must be an array", label);
    return;
  }
  _nesting.push_back(label);
  // One Instance serves all the roots. Its root stays null, which makes ResolveReferences search
  // the scene.
  Instance instance;
  for (const auto& node : objects) BuildNode(node, label, nullptr, instance);
  _nesting.pop_back();
  _instances.push_back(std::move(instance));
}

GameObject* TemplateBuilder::BuildNode(const nlohmann::json& node, const std::string& path, Transform* parent,
                                       Instance& instance) {
  if (!node.is_object()) {
    log::Error("Template: {}: an object must be a JSON object", path);
    return nullptr;
  }
  // A nested node does not receive the current Instance, and only its object fields are applied:
  // "components" and "children" written beside "template" are not read.
  if (node.contains("template")) return BuildNested(node, path, parent);
  std::string name = "GameObject";
  if (auto it = node.find("name"); it != node.end() && it->is_string()) name = it->get<std::string>();
  GameObject& object = _world.NewObject(std::move(name), _scene, parent, false);
  // Recorded before the recursion into children, which keeps parents ahead of their children in
  // Objects().
  _objects.push_back(&object);
  ApplyObjectFields(node, path, object);
  if (auto it = node.find("components"); it != node.end()) AddComponents(*it, path, object, instance);
  if (auto it = node.find("children"); it != node.end()) {
    if (!it->is_array()) {
      log::Error("Template: {}: \"children\" of {} must be an array", path, object.Name());
    } else {
      for (const auto& child : *it) BuildNode(child, path, &object.GetTransform(), instance);
    }
  }
  return &object;
}

GameObject* TemplateBuilder::BuildNested(const nlohmann::json& node, const std::string& path,
                                         Transform* parent) {
  const auto& ref = node["template"];
  if (!ref.is_string()) {
    log::Error("Template: {}: \"template\" must be a path", path);
    return nullptr;
  }
  std::string nestedPath = ref.get<std::string>();
  // If A nests B and B nests A, _nesting holds A and B when A comes up again, so the inner A is
  // refused. The size limit also stops chains that are merely too deep.
  if (std::find(_nesting.begin(), _nesting.end(), nestedPath) != _nesting.end() ||
      _nesting.size() > kMaxNesting) {
    log::Error("Template: {} nests {} inside itself", path, nestedPath);
    return nullptr;
  }
  const Template* nested = _world.GetResources().LoadTemplate(nestedPath);
  if (!nested) {
    log::Error("Template: {}: nested template {} not found", path, nestedPath);
    return nullptr;
  }
  // The overrides are applied after the nested tree is built but before references are resolved,
  // so a path in the enclosing template must use the overriding name, not the nested root's own.
  GameObject* root = BuildTemplate(*nested, parent);
  // Overrides written beside "template" replace the nested root's own values.
  if (root) ApplyObjectFields(node, path, *root);
  return root;
}

void TemplateBuilder::ApplyObjectFields(const nlohmann::json& node, const std::string& path,
                                        GameObject& object) {
  // A value of the wrong kind only produces a warning; the object keeps what it had, and the
  // remaining members are still applied.
  auto warn = [&](const char* member) {
    log::Warning("Template: {}: \"{}\" of {} has the wrong kind", path, member, object.Name());
  };
  if (auto it = node.find("name"); it != node.end()) {
    it->is_string() ? object.SetName(it->get<std::string>()) : warn("name");
  }
  if (auto it = node.find("tag"); it != node.end()) {
    it->is_string() ? object.SetTag(it->get<std::string>()) : warn("tag");
  }
  if (auto it = node.find("layer"); it != node.end()) {
    it->is_number_integer() ? object.SetLayer(it->get<int>()) : warn("layer");
  }
  if (auto it = node.find("active"); it != node.end()) {
    if (it->is_boolean()) {
      // Only the object's own flag is written here. The state that depends on its parents is
      // worked out later for the whole batch, as DoLoad does through RecomputeActive.
      object._activeSelf = it->get<bool>();
    } else {
      warn("active");
    }
  }
  Transform& transform = object.GetTransform();
  Vec3 v;
  Quat q;
  if (auto it = node.find("position"); it != node.end()) {
    ReadVec3(*it, v) ? transform.SetLocalPosition(v) : warn("position");
  }
  if (auto it = node.find("rotation"); it != node.end()) {
    ReadRotation(*it, q) ? transform.SetLocalRotation(q) : warn("rotation");
  }
  if (auto it = node.find("scale"); it != node.end()) {
    ReadVec3(*it, v) ? transform.SetLocalScale(v) : warn("scale");
  }
}

void TemplateBuilder::AddComponents(const nlohmann::json& list, const std::string& path, GameObject& object,
                                    Instance& instance) {
  if (!list.is_array()) {
    log::Error("Template: {}: \"components\" of {} must be an array", path, object.Name());
    return;
  }
  ComponentRegistry& registry = _world.Registry();
  for (const auto& entryJson : list) {
    if (!entryJson.is_object() || !entryJson.contains("type") || !entryJson["type"].is_string()) {
      log::Error("Template: {}: a component of {} has no type", path, object.Name());
      continue;
    }
    std::string type = entryJson["type"].get<std::string>();
    const ComponentRegistry::Entry* entry = registry.Find(type);
    // A type that is registered without a create function is reported as unknown too.
    if (!entry || !entry->create) {
      log::Error("Template: unknown component type {} in {}", type, path);
      continue;
    }
    auto component = entry->create();
    // Taken before ownership moves into AttachComponent, because the component is still needed for
    // reading its fields.
    Component& added = *component;
    if (auto it = entryJson.find("enabled"); it != entryJson.end() && it->is_boolean()) {
      added._enabled = it->get<bool>();
    }
    _world.AttachComponent(object, std::move(component));
    if (auto it = entryJson.find("fields"); it != entryJson.end()) {
      // References are queued, not looked up, because the target may be a later sibling or child
      // that does not exist yet.
      registry.ReadFields(added, *entry, *it, path, &instance.references);
    }
  }
}

// An empty path in a template refers to the template's root, since Transform::Find then returns
// its starting point. A failed lookup or assignment is logged and the rest go on. Clearing
// _instances at the end keeps a second call from assigning anything twice.
void TemplateBuilder::ResolveReferences() {
  for (Instance& instance : _instances) {
    for (PendingReference& reference : instance.references) {
      GameObject* target = nullptr;
      if (instance.root) {
        Transform* found = instance.root->GetTransform().Find(reference.path);
        target = found ? &found->Owner() : nullptr;
      } else {
        target = _scene.Find(reference.path);
      }
      if (!target) {
        log::Warning("Template: {}: {}.{} refers to missing path \"{}\"", reference.templatePath,
                     reference.componentType, reference.field, reference.path);
        continue;
      }
      if (!reference.assign(target)) {
        log::Warning("Template: {}: {}.{} refers to \"{}\", which has no matching {}", reference.templatePath,
                     reference.componentType, reference.field, reference.path, reference.wanted);
      }
    }
  }
  _instances.clear();
}

}  // namespace engine
