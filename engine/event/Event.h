#pragma once
// Event: a multicast callback. Subscribe returns a Subscription that removes exactly that handler when it is
// dropped; the subscription may outlive the event.
//
// Delivery rules, for Fire:
// - Handlers are called in subscription order.
// - A handler subscribed during a delivery is first called by the next one.
// - A handler unsubscribed during a delivery is not called afterwards in it (nor in an outer one it is nested
//   in); one that unsubscribes itself finishes its call safely.
// - A handler may destroy the event (or the object that owns it): the delivery stops there, touching nothing
//   of the event, and Fire returns false so that the owner's code after it knows to return at once.
// - A handler that throws is logged as an error starting "Event:" and the remaining handlers are still
// called.
// - Fire allocates nothing and copies no handler list; a nested Fire from a handler follows the same rules.
// Not thread-safe: subscribe, fire and drop subscriptions on one thread.

#include "engine/event/EventCore.h"
#include "engine/event/Subscription.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {

// Fire takes small and reference arguments as they are and everything else by const reference, so that
// firing copies nothing the handlers do not ask for.
template <typename T>
using EventParam = std::conditional_t<std::is_reference_v<T> || std::is_scalar_v<T>, T, const T&>;

template <typename... Params>
struct EventHandler : EventSlot {
  using EventSlot::EventSlot;
  virtual void Call(Params... args) = 0;
};

template <typename F, typename... Params>
struct EventHandlerOf final : EventHandler<Params...> {
  EventHandlerOf(uint64_t id, F callable) : EventHandler<Params...>(id), f(std::move(callable)) {}
  void Call(Params... args) override { std::invoke(f, args...); }
  F f;
};

template <typename F>
struct IsNullableCallable : std::is_pointer<F> {};
template <typename R, typename... A>
struct IsNullableCallable<std::function<R(A...)>> : std::true_type {};

}  // namespace detail

template <typename... Args>
class Event {
 public:
  Event() = default;
  // The name appears in the log when a handler throws.
  explicit Event(std::string name) : _core(NewCore(std::move(name))) {}
  Event(Event&& other) noexcept = default;
  Event& operator=(Event&& other) noexcept {
    if (this != &other) {
      Close();
      _core = std::move(other._core);
    }
    return *this;
  }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() { Close(); }

  // An empty std::function or null function pointer subscribes nothing and returns an inactive subscription.
  template <typename F>
  [[nodiscard]] Subscription Subscribe(F&& handler) {
    using Callable = std::decay_t<F>;
    static_assert(std::is_invocable_v<Callable&, detail::EventParam<Args>...>,
                  "the handler must accept the event's arguments");
    if constexpr (detail::IsNullableCallable<Callable>::value) {
      if (!handler) return {};
    }
    if (!_core) _core = NewCore({});
    const uint64_t id = _core->NextId();
    _core->Add(std::make_unique<detail::EventHandlerOf<Callable, detail::EventParam<Args>...>>(
        id, std::forward<F>(handler)));
    return Subscription(_core, id);
  }

  // Calls every handler under the rules above; false when a handler destroyed this event.
  bool Fire(detail::EventParam<Args>... args) const {
    detail::EventCore* core = _core.get();
    if (!core) return true;
    const size_t count = core->BeginDelivery();
    for (size_t i = 0; i < count && !core->Closed(); ++i) {
      auto* handler = static_cast<Handler*>(core->LiveSlot(i));
      if (!handler) continue;
      try {
        handler->Call(args...);
      } catch (const std::exception& e) {
        core->ReportThrow(e.what());
      } catch (...) {
        core->ReportThrow(nullptr);
      }
    }
    return detail::EventCore::EndDelivery(core);
  }

  size_t Count() const { return _core ? _core->LiveCount() : 0; }
  bool Empty() const { return Count() == 0; }

 private:
  using Handler = detail::EventHandler<detail::EventParam<Args>...>;

  // Not make_shared: the core's memory goes with the event rather than with its last subscription.
  static std::shared_ptr<detail::EventCore> NewCore(std::string name) {
    return std::shared_ptr<detail::EventCore>(std::make_unique<detail::EventCore>(std::move(name)));
  }

  void Close() {
    if (_core) detail::EventCore::Close(std::move(_core));
  }

  std::shared_ptr<detail::EventCore> _core;  // created by the first subscription; shared weakly with them
};

}  // namespace engine
