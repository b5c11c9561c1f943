#pragma once
// SignalBus: declared signal types, synchronous delivery to subscribers, then a fresh command per firing.

#include "engine/di/Container.h"
#include "engine/di/TypeName.h"
#include "engine/event/Event.h"
#include "engine/event/Subscription.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

namespace engine::di {

class SignalBus {
 public:
  // `container` creates and injects commands; `parent` receives signals this bus does not declare.
  explicit SignalBus(Container& container, SignalBus* parent = nullptr);
  SignalBus(const SignalBus&) = delete;
  SignalBus& operator=(const SignalBus&) = delete;

  // An optional signal may be fired while nobody listens without a warning.
  template <typename S>
  void DeclareSignal(bool optionalSubscriber = false) {
    auto& entry = _signals[typeid(S)];
    if (!entry) entry = std::make_shared<Declaration>(TypeName<S>());
    entry->optional = optionalSubscriber;
  }

  template <typename S>
  bool IsDeclared() const {
    return FindOwner(typeid(S)) != nullptr;
  }

  // A handler taking the signal or nothing. The returned subscription removes it when dropped; delivery
  // follows engine::Event's rules.
  template <typename S, typename F>
  [[nodiscard]] Subscription Subscribe(F&& handler) {
    SignalBus* owner = Owner<S>();
    if (!owner) return {};
    Event<const void*>& subscribers = owner->_signals.at(typeid(S))->subscribers;
    if constexpr (std::is_invocable_v<F, const S&>) {
      return subscribers.Subscribe(
          [h = std::forward<F>(handler)](const void* s) { h(*static_cast<const S*>(s)); });
    } else {
      return subscribers.Subscribe([h = std::forward<F>(handler)](const void*) { h(); });
    }
  }

  // Harmless when the subscription is no longer active.
  static bool TryUnsubscribe(Subscription& subscription) {
    bool active = subscription.Active();
    subscription.Reset();
    return active;
  }

  // Each firing creates, injects and executes a new Cmd with the signal (or with nothing).
  template <typename S, typename Cmd>
  void BindCommand() {
    SetCommand<S>([this](const void* s) {
      auto command = _container.Create<Cmd>();
      if constexpr (requires(Cmd & c, const S& sig) { c.Execute(sig); }) {
        command->Execute(*static_cast<const S*>(s));
      } else {
        command->Execute();
      }
    });
  }

  // Each firing creates, injects and executes a new Cmd with one field of the signal.
  template <typename S, typename Cmd, auto Field>
  void BindCommandToField() {
    SetCommand<S>([this](const void* s) {
      auto command = _container.Create<Cmd>();
      command->Execute(static_cast<const S*>(s)->*Field);
    });
  }

  template <typename S>
  void Fire(const S& signal) {
    SignalBus* owner = FindOwner(typeid(S));
    if (!owner) {
      ReportUndeclared(TypeName<S>());
      return;
    }
    owner->Deliver(typeid(S), &signal);
  }

  template <typename S>
  int SubscriberCount() const {
    const SignalBus* owner = FindOwner(typeid(S));
    return owner ? static_cast<int>(owner->_signals.at(typeid(S))->subscribers.Count()) : 0;
  }

 private:
  struct Declaration {
    explicit Declaration(const std::string& signalName) : name(signalName), subscribers(signalName) {}
    std::string name;
    bool optional = false;
    Event<const void*> subscribers;
    std::function<void(const void*)> command;
  };

  template <typename S>
  SignalBus* Owner() {
    SignalBus* owner = FindOwner(typeid(S));
    if (!owner) ReportUndeclared(TypeName<S>());
    return owner;
  }

  template <typename S>
  void SetCommand(std::function<void(const void*)> command) {
    DeclareIfMissing<S>();
    _signals.at(typeid(S))->command = std::move(command);
  }

  template <typename S>
  void DeclareIfMissing() {
    if (!_signals.count(typeid(S))) DeclareSignal<S>();
  }

  SignalBus* FindOwner(std::type_index type) const;
  void Deliver(std::type_index type, const void* signal);
  static void ReportUndeclared(const std::string& name);

  Container& _container;
  SignalBus* _parent;
  std::unordered_map<std::type_index, std::shared_ptr<Declaration>> _signals;
};

}  // namespace engine::di
