#pragma once
// Subscription: owns one registered handler; dropping or resetting it removes the handler.

#include <functional>
#include <utility>

namespace engine {

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> remove) : _remove(std::move(remove)) {}
  Subscription(Subscription&& other) noexcept : _remove(std::exchange(other._remove, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      _remove = std::exchange(other._remove, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  bool Active() const { return static_cast<bool>(_remove); }
  // Removes the handler; harmless when it is already gone.
  void Reset() {
    if (_remove) std::exchange(_remove, nullptr)();
  }

 private:
  std::function<void()> _remove;
};

}  // namespace engine
