/*
 * Routes a fired signal to the nearest bus declaring its type, from child to parent, and there
 * calls the subscribers first and the bound command last.
 */
#include "engine/di/SignalBus.h"

#include "engine/log/Log.h"

namespace engine::di {

SignalBus::SignalBus(Container& container, SignalBus* parent) : _container(container), _parent(parent) {}

SignalBus* SignalBus::FindOwner(std::type_index type) const {
  for (const SignalBus* bus = this; bus; bus = bus->_parent) {
    // The nearest declaration wins: a signal declared in both child and parent, fired on the
    // child, does not reach the parent's subscribers.
    if (bus->_signals.count(type)) return const_cast<SignalBus*>(bus);
  }
  return nullptr;
}

// The type must be declared on this very bus, as at() throws otherwise.
void SignalBus::Deliver(std::type_index type, const void* signal) {
  // Held for the firing: a handler may dispose this bus.
  std::shared_ptr<Declaration> declaration = _signals.at(type);
  if (declaration->subscribers.Empty() && !declaration->command) {
    if (!declaration->optional)
      log::Warning("SignalBus: {} was fired but nobody receives it", declaration->name);
    return;
  }
  declaration->subscribers.Fire(signal);
  if (declaration->command) {
    auto command = declaration->command;  // the command may rebind the signal
    command(signal);
  }
}

void SignalBus::ReportUndeclared(const std::string& name) {
  log::Error("SignalBus: {} is not declared", name);
}

}  // namespace engine::di
