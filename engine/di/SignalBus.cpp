#include "engine/di/SignalBus.h"

#include "engine/log/Log.h"

#include <vector>

namespace engine::di {

SignalBus::SignalBus(Container& container, SignalBus* parent) : _container(container), _parent(parent) {}

SignalBus* SignalBus::FindOwner(std::type_index type) const {
  for (const SignalBus* bus = this; bus; bus = bus->_parent) {
    if (bus->_signals.count(type)) return const_cast<SignalBus*>(bus);
  }
  return nullptr;
}

Subscription SignalBus::AddSubscriber(std::type_index type, std::function<void(const void*)> handler) {
  auto& declaration = _signals.at(type);
  int id = declaration->nextId++;
  declaration->subscribers.emplace(id, std::make_shared<std::function<void(const void*)>>(std::move(handler)));
  std::weak_ptr<Declaration> weak = declaration;
  return Subscription([weak, id] {
    if (auto d = weak.lock()) d->subscribers.erase(id);
  });
}

void SignalBus::Deliver(std::type_index type, const void* signal) {
  std::shared_ptr<Declaration> declaration = _signals.at(type);
  if (declaration->subscribers.empty() && !declaration->command) {
    if (!declaration->optional) log::Warning("SignalBus: {} was fired but nobody receives it", declaration->name);
    return;
  }
  // Handlers may subscribe or unsubscribe while the signal is delivered: a handler removed meanwhile is skipped.
  std::vector<std::pair<int, std::weak_ptr<std::function<void(const void*)>>>> snapshot;
  snapshot.reserve(declaration->subscribers.size());
  for (auto& [id, handler] : declaration->subscribers) snapshot.emplace_back(id, handler);
  for (auto& [id, weak] : snapshot) {
    if (!declaration->subscribers.count(id)) continue;
    if (auto handler = weak.lock()) (*handler)(signal);
  }
  if (declaration->command) {
    auto command = declaration->command;  // the command may rebind the signal
    command(signal);
  }
}

void SignalBus::ReportUndeclared(const std::string& name) {
  log::Error("SignalBus: {} is not declared", name);
}

}  // namespace engine::di
