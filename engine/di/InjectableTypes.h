#pragma once
// InjectableTypes: how to inject a component known only by its dynamic type, and the scene injector built
// on it.

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Injector.h"
#include "engine/di/Container.h"

#include <string>
#include <typeindex>

namespace engine::di {

class InjectableTypes {
 public:
  using Thunk = void (*)(Container&, Component&);

  template <class T>
  static void Register() {
    Add(typeid(T),
        [](Container& container, Component& component) { container.Inject(static_cast<T&>(component)); });
  }
  // Calls Construct on a component whose type was registered; other components need nothing.
  static void Inject(Container& container, Component& component);

 private:
  static void Add(std::type_index type, Thunk thunk);
};

// Registers a component type for templates (name, factory, fields) and for injection.
template <class T>
void RegisterComponent(ComponentRegistry& registry, std::string name) {
  registry.Register<T>(std::move(name));
  InjectableTypes::Register<T>();
}

// An injector that resolves every new component's dependencies from `container`.
Injector MakeInjector(Container& container);

}  // namespace engine::di
