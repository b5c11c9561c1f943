/*
 * Keeps one shared table from component type to injection thunk and builds injectors that look
 * each component up in it.
 */
#include "engine/di/InjectableTypes.h"

#include <unordered_map>

namespace engine::di {
namespace {

std::unordered_map<std::type_index, InjectableTypes::Thunk>& Thunks() {
  static std::unordered_map<std::type_index, InjectableTypes::Thunk> thunks;
  return thunks;
}

}  // namespace

void InjectableTypes::Add(std::type_index type, Thunk thunk) {
  Thunks()[type] = thunk;
}

void InjectableTypes::Inject(Container& container, Component& component) {
  // The match is on the exact dynamic type, so a derived class needs its own registration.
  auto it = Thunks().find(typeid(component));
  if (it != Thunks().end()) it->second(container, component);
}

Injector MakeInjector(Container& container) {
  // Captured by reference: the container must outlive the injector.
  return [&container](Component& component) { InjectableTypes::Inject(container, component); };
}

}  // namespace engine::di
