/*
 * Creates shared services on first request and runs their start and stop operations. A lookup
 * walks from this container up through its parents, and the container holding the key builds the
 * instance through the provider's factory, which may recurse into further lookups. Finished
 * instances are recorded in creation order, which End walks backwards.
 */
#include "engine/di/Container.h"

#include "engine/di/InjectableTypes.h"
#include "engine/log/Log.h"

namespace engine::di {

Container::Container(Container* parent) : _parent(parent) {}

Container::~Container() {
  End();
}

Injector Container::ComponentInjector() {
  return MakeInjector(*this);
}

GameObject* Container::InstantiateTemplate(std::string_view path, InstantiateOptions options) {
  World* world = GetWorld();
  if (!world) {
    log::Error("Container: no world to create {} in", path);
    return nullptr;
  }
  Injector injector = ComponentInjector();
  options.injectorOverride = &injector;
  return world->Instantiate(path, options);
}

void Container::AddKey(std::type_index type, Key key) {
  // A later binding of the same type takes over the key, but the earlier provider stays in
  // _providers, so Start still considers it.
  _keys.insert_or_assign(type, std::move(key));
}

bool Container::RemoveKey(std::type_index type) {
  return _keys.erase(type) > 0;
}

const Container::Key* Container::Find(std::type_index type) const {
  for (const Container* c = this; c; c = c->_parent) {
    auto it = c->_keys.find(type);
    if (it != c->_keys.end()) return &it->second;
  }
  return nullptr;
}

void* Container::ResolveRaw(std::type_index type) {
  for (Container* c = this; c; c = c->_parent) {
    auto it = c->_keys.find(type);
    // The container that owns the key builds the instance, so a parent's service gets its
    // dependencies from the parent, not from the child that asked.
    if (it != c->_keys.end()) return c->Instance(it->second);
  }
  return nullptr;
}

void* Container::Instance(const Key& key) {
  Provider& provider = *key.provider;
  if (!provider.instance) {
    // If A needs B and B needs A, the second request for A finds creating still set and throws
    // instead of recursing forever.
    if (provider.creating) throw ResolveError("Container: circular dependency through " + provider.name);
    if (!provider.factory) throw ResolveError("Container: " + provider.name + " has no instance");
    provider.creating = true;
    try {
      provider.instance = provider.factory(*this);
    } catch (...) {
      // Cleared so that a later request can try again.
      provider.creating = false;
      throw;
    }
    provider.creating = false;
    Created(provider);
  }
  return key.cast(provider.instance.get());
}

void Container::Created(Provider& provider) {
  for (auto& p : _providers) {
    if (p.get() != &provider) continue;
    _created.push_back(p);
    break;
  }
  if (_started) RunStart(provider);
}

void Container::RunStart(Provider& provider) {
  // If A's start operation resolves an uncreated B, Created starts B at once; when the loop in
  // Start reaches B, startRan prevents a second run.
  if (!provider.start || provider.startRan) return;
  provider.startRan = true;
  provider.start(provider.instance.get());
}

void Container::Start() {
  if (_started) return;
  _started = true;
  auto providers = _providers;  // a start operation may bind more
  for (auto& provider : providers) {
    if (!provider->hasStart) continue;
    if (!provider->instance) {
      Key key{provider, [](void* p) { return p; }};
      Instance(key);  // Created() runs the start operation since we are started
      continue;
    }
    RunStart(*provider);
  }
}

void Container::End() {
  if (_ended) return;
  _ended = true;
  for (auto it = _created.rbegin(); it != _created.rend(); ++it) {
    Provider& provider = **it;
    if (provider.stop && provider.instance) provider.stop(provider.instance.get());
  }
  // With the keys gone, a destructor that resolves from here can reach only parent bindings.
  _keys.clear();
  // Release in reverse creation order, so that a service is freed before the services it depends on.
  for (auto it = _created.rbegin(); it != _created.rend(); ++it) (*it)->instance.reset();
  _created.clear();
  while (!_providers.empty()) _providers.pop_back();
}

}  // namespace engine::di
