/*
 * Keeps two maps, one from name to entry and one from type to name, so a component can be found
 * from template text or from a live instance. Reading and writing both run the entry's field
 * function with a FieldVisitor, whose constructor sets the direction. Types must be registered
 * before either can work on them.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/log/Log.h"

namespace engine {

void ComponentRegistry::Add(Entry entry) {
  if (auto it = _byName.find(entry.name); it != _byName.end()) {
    if (it->second.type != entry.type) {
      log::Error("ComponentRegistry: {} is already registered for another type", entry.name);
    }
    return;
  }
  // A type registered under a second name keeps its first one here, so lookups by type and NameOf
  // go on giving the first.
  _nameByType.emplace(entry.type, entry.name);
  // Copied beforehand because the entry that holds the name is moved into the map by the same
  // call.
  std::string name = entry.name;
  _byName.emplace(std::move(name), std::move(entry));
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) const {
  auto it = _byName.find(name);
  return it == _byName.end() ? nullptr : &it->second;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::type_index type) const {
  auto it = _nameByType.find(type);
  return it == _nameByType.end() ? nullptr : Find(it->second);
}

std::string ComponentRegistry::NameOf(const Component& component) const {
  auto it = _nameByType.find(std::type_index(typeid(component)));
  return it == _nameByType.end() ? std::string() : it->second;
}

void ComponentRegistry::ReadFields(Component& component, const Entry& entry, const nlohmann::json& fields,
                                   const std::string& templatePath,
                                   std::vector<PendingReference>* pending) const {
  if (fields.is_null()) return;
  if (!fields.is_object()) {
    log::Warning("ComponentRegistry: fields of {} in {} must be an object", entry.name, templatePath);
    return;
  }
  FieldVisitor visitor(fields, entry.name, templatePath, pending);
  if (entry.fields) entry.fields(visitor, component);
  // Must follow the field function, which marks members as visited; a type without one gets a
  // warning for every member.
  for (const std::string& member : visitor.UnvisitedMembers()) {
    log::Warning("ComponentRegistry: {} has no field {} (in {})", entry.name, member, templatePath);
  }
}

nlohmann::json ComponentRegistry::WriteFields(Component& component, const GameObject* root) const {
  const Entry* entry = Find(std::type_index(typeid(component)));
  // Null marks an unregistered type, while a registered type without fields yields an empty
  // object.
  if (!entry) return nullptr;
  nlohmann::json out = nlohmann::json::object();
  FieldVisitor visitor(out, root);
  if (entry->fields) entry->fields(visitor, component);
  return out;
}

}  // namespace engine
