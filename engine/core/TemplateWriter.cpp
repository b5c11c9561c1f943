/*
 * Turns a live object tree into JSON with the keys TemplateBuilder reads. WriteNode calls itself
 * for the children and passes the original root down unchanged, so that reference fields at any
 * depth are written relative to that root.
 */
#include "engine/core/TemplateWriter.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

#include <typeinfo>

namespace engine {

nlohmann::json TemplateWriter::Write(const ComponentRegistry& registry, GameObject& root) {
  return WriteNode(registry, root, root);
}

nlohmann::json TemplateWriter::WriteNode(const ComponentRegistry& registry, GameObject& object,
                                         const GameObject& root) {
  // Local values are written, so the root's parent has no influence on the result. Four rotation
  // numbers make ReadRotation take its quaternion branch, with no conversion through Euler angles.
  const Transform& t = object.GetTransform();
  Vec3 p = t.LocalPosition();
  Quat r = t.LocalRotation();
  Vec3 s = t.LocalScale();
  nlohmann::json node = {{"name", object.Name()},       {"tag", object.Tag()},
                         {"layer", object.Layer()},     {"active", object.ActiveSelf()},
                         {"position", {p.x, p.y, p.z}}, {"rotation", {r.x, r.y, r.z, r.w}},
                         {"scale", {s.x, s.y, s.z}}};
  // Created as an array explicitly, so an object without components gives [] and not null, which
  // AddComponents would reject.
  nlohmann::json components = nlohmann::json::array();
  for (Component* component : object.Components()) {
    std::string type = registry.NameOf(*component);
    if (type.empty()) {
      log::Warning("TemplateWriter: a {} on {} is not registered and is left out", typeid(*component).name(),
                   object.Name());
      continue;
    }
    components.push_back({{"type", type},
                          {"enabled", component->Enabled()},
                          {"fields", registry.WriteFields(*component, &root)}});
  }
  node["components"] = std::move(components);
  nlohmann::json children = nlohmann::json::array();
  for (Transform* child : t.Children()) {
    // The destroyed check covers children only; the root passed to Write is written as it is.
    if (!child->Owner().IsDestroyed()) children.push_back(WriteNode(registry, child->Owner(), root));
  }
  node["children"] = std::move(children);
  return node;
}

}  // namespace engine
