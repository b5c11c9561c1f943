#pragma once
// NetworkAction: a multicast callback. Add returns a subscription that removes exactly that handler when it
// is dropped; handlers added or removed during an invocation take effect from the next one (a removed
// handler whose turn has not come yet is skipped).

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/di/Subscription.h"

namespace game {

template <typename... Args>
class NetworkAction {
 public:
  using Handler = std::function<void(Args...)>;

  [[nodiscard]] engine::Subscription Add(Handler handler) {
    if (!handler) return {};
    const uint64_t id = _state->next++;
    _state->handlers.emplace_back(id, std::make_shared<Handler>(std::move(handler)));
    std::weak_ptr<State> weak = _state;
    return engine::Subscription([weak, id] {
      if (auto state = weak.lock())
        std::erase_if(state->handlers, [id](const auto& h) { return h.first == id; });
    });
  }

  bool HasHandlers() const { return !_state->handlers.empty(); }
  size_t HandlerCount() const { return _state->handlers.size(); }

  // Calls every handler in the order they were added.
  void Invoke(Args... args) const {
    auto state = _state;
    const auto snapshot = state->handlers;
    for (const auto& [id, handler] : snapshot) {
      const bool live = std::any_of(state->handlers.begin(), state->handlers.end(),
                                    [id = id](const auto& h) { return h.first == id; });
      if (live) (*handler)(args...);
    }
  }

 private:
  struct State {
    std::vector<std::pair<uint64_t, std::shared_ptr<Handler>>> handlers;
    uint64_t next = 1;
  };
  std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace game
