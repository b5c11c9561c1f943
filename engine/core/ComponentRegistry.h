#pragma once
// ComponentRegistry: component types by the name templates use, with their factory and field list.

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace engine {

class ComponentRegistry {
 public:
  struct Entry {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty when T is not default-constructible
    std::function<void(FieldVisitor&, Component&)> fields;
  };

  // T may declare `static void Fields(FieldVisitor&, T&)`. Registering a name twice for the same type is
  // harmless; for another type it is refused with an error.
  template <class T>
  void Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
    Entry entry;
    entry.name = std::move(name);
    entry.type = typeid(T);
    if constexpr (std::is_default_constructible_v<T>) {
      entry.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    }
    if constexpr (requires(FieldVisitor & f, T & c) { T::Fields(f, c); }) {
      entry.fields = [](FieldVisitor& f, Component& c) { T::Fields(f, static_cast<T&>(c)); };
    }
    Add(std::move(entry));
  }

  const Entry* Find(std::string_view name) const;
  const Entry* Find(std::type_index type) const;
  template <class T>
  const Entry* Find() const {
    return Find(std::type_index(typeid(T)));
  }
  // The registered name of the component's dynamic type, or empty.
  std::string NameOf(const Component& component) const;

  // Applies template fields to a component; warns about members no field visited.
  void ReadFields(Component& component, const Entry& entry, const nlohmann::json& fields,
                  const std::string& templatePath, std::vector<PendingReference>* pending) const;
  // The component's fields as JSON (references relative to `root`); null when its type is unknown.
  nlohmann::json WriteFields(Component& component, const GameObject* root = nullptr) const;

 private:
  void Add(Entry entry);

  std::map<std::string, Entry, std::less<>> _byName;
  std::map<std::type_index, std::string> _nameByType;
};

}  // namespace engine
