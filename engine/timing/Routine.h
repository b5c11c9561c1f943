#pragma once
// Routine: a coroutine that resumes across frames under a RoutineRunner; lazy, nothing runs until started.
//
// Inside a routine:
//   co_await NextFrame();                 // resumes on the next Tick
//   co_await WaitSeconds(1.0f);           // game (scaled) seconds
//   co_await WaitSecondsRealtime(1.0f);   // real seconds, unaffected by the time scale
//   co_await WaitUntil([&] { return ready; });  // checked once per Tick; no wait when already true
//   co_await WaitFor(operation);          // until the operation completes; no wait when already done
//   co_await OtherRoutine();              // nested: starts at once, this routine goes on as soon as it ends
// An exception escaping a nested routine reaches the routine that awaits it; one escaping the outermost
// routine is logged by the runner and ends that routine only.
//
// Write routines as functions or member functions. A coroutine lambda keeps its captures in the lambda
// object, which is gone after the statement that called it; wrap such a lambda in MakeRoutine, which keeps
// it alive as long as the routine.
//
// With g++ 12, a waiting object that holds something to destroy (a WaitUntil lambda with captures, a
// WaitFor operation) and is made as a temporary inside the co_await expression can be destroyed twice when
// it needs no wait, in a loop in particular. Name it first: `auto done = WaitUntil(...); co_await done;`.

#include "engine/timing/AsyncOperation.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Routine {
 public:
  // What the innermost running routine of a chain waits for; the runner checks it once per Tick.
  struct Wait {
    enum class Kind { None, NextFrame, GameSeconds, RealSeconds, Until, Operation };
    Kind kind = Kind::None;
    double remaining = 0.0;
    std::function<bool()> condition;
    AsyncOperationPtr operation;
  };

  // Shared by an outermost routine and every routine nested in it: which frame to resume and its wait.
  struct Chain {
    std::coroutine_handle<> leaf;
    Wait wait;
  };

  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle finished) noexcept {
      auto& promise = finished.promise();
      if (!promise.continuation) return std::noop_coroutine();
      promise.chain->leaf = promise.continuation;
      return promise.continuation;
    }
    void await_resume() const noexcept {}
  };

  struct promise_type {
    Chain ownChain;
    Chain* chain = &ownChain;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    Routine get_return_object() {
      auto handle = Handle::from_promise(*this);
      ownChain.leaf = handle;
      return Routine(handle);
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };

  // Suspends the routine until the runner finds its wait satisfied.
  struct WaitAwaiter {
    Wait wait;
    bool await_ready() const {
      if (wait.kind == Wait::Kind::Until) return wait.condition && wait.condition();
      if (wait.kind == Wait::Kind::Operation) return !wait.operation || wait.operation->IsDone();
      return false;
    }
    void await_suspend(Handle waiting) {
      Chain& chain = *waiting.promise().chain;
      chain.leaf = waiting;
      chain.wait = std::move(wait);
    }
    void await_resume() const noexcept {}
  };

  // Runs a nested routine at once inside the awaiting one's chain.
  struct NestedAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
      Chain& chain = *parent.promise().chain;
      child.promise().chain = &chain;
      child.promise().continuation = parent;
      chain.leaf = child;
      chain.wait = Wait{};
      return child;
    }
    void await_resume() const {
      if (child && child.promise().error) std::rethrow_exception(child.promise().error);
    }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(_handle); }
  bool Done() const { return !_handle || _handle.done(); }

  NestedAwaiter operator co_await() && noexcept { return NestedAwaiter{_handle}; }

 private:
  friend class RoutineRunner;
  explicit Routine(Handle handle) : _handle(handle) {}
  void Reset() {
    if (_handle) _handle.destroy();
    _handle = {};
  }

  Handle _handle;
};

namespace routine_detail {
inline Routine::WaitAwaiter MakeWait(Routine::Wait::Kind kind, double seconds = 0.0,
                                     std::function<bool()> condition = {}, AsyncOperationPtr operation = {}) {
  Routine::Wait wait;
  wait.kind = kind;
  wait.remaining = seconds;
  wait.condition = std::move(condition);
  wait.operation = std::move(operation);
  return Routine::WaitAwaiter{std::move(wait)};
}
}  // namespace routine_detail

inline Routine::WaitAwaiter NextFrame() {
  return routine_detail::MakeWait(Routine::Wait::Kind::NextFrame);
}

inline Routine::WaitAwaiter WaitSeconds(float gameSeconds) {
  return routine_detail::MakeWait(Routine::Wait::Kind::GameSeconds, gameSeconds);
}

inline Routine::WaitAwaiter WaitSecondsRealtime(float realSeconds) {
  return routine_detail::MakeWait(Routine::Wait::Kind::RealSeconds, realSeconds);
}

inline Routine::WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return routine_detail::MakeWait(Routine::Wait::Kind::Until, 0.0, std::move(condition));
}

inline Routine::WaitAwaiter WaitFor(AsyncOperationPtr operation) {
  return routine_detail::MakeWait(Routine::Wait::Kind::Operation, 0.0, {}, std::move(operation));
}

// Runs `body()` (a callable returning a Routine, typically a capturing lambda) with the callable kept in
// this routine's own frame, so its captures outlive the statement that made it.
template <typename Body>
Routine MakeRoutine(Body body) {
  co_await body();
}

}  // namespace engine
