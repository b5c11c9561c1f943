#pragma once
// TweenRunner: advances tweens and delayed calls once per Tick, in the order they were made.
//
// Tweens and delayed calls made during a Tick (from an OnComplete, say) are first advanced in the next
// Tick. Callbacks may make, kill or complete any tween, their own included. Main thread only.

#include "engine/timing/Tween.h"
#include "engine/timing/TweenHandle.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class TweenRunner {
 public:
  TweenRunner() = default;
  TweenRunner(const TweenRunner&) = delete;
  TweenRunner& operator=(const TweenRunner&) = delete;

  // Tweens a float from its value when the tween starts (after the delay) to `end`.
  TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);

  // The same for any T with T + T, T - T and T * float (vectors, colours).
  template <typename T, typename Getter, typename Setter>
  TweenHandle ToValue(Getter getter, Setter setter, T end, float duration) {
    auto start = std::make_shared<T>(end);
    Tween::Steps steps;
    steps.start = [start, getter]() mutable { *start = static_cast<T>(getter()); };
    steps.apply = [start, setter, end](float k) mutable { setter(*start + (end - *start) * k); };
    steps.finish = [setter, end]() mutable { setter(end); };
    return Add(duration, std::move(steps));
  }

  // Calls `call` after `realSeconds` of real time (the time scale does not apply). Cancelled when the
  // owner's token expires or the handle is killed; an empty owner means none.
  TweenHandle DelayedCall(float realSeconds, std::function<void()> call,
                          std::weak_ptr<const void> owner = {});

  TweenHandle Add(float duration, Tween::Steps steps);

  void Tick(float dt, float unscaledDt);
  // Kills every active tween with this target; returns how many. With complete, each gets its end value
  // and OnComplete, as if it had run out.
  int KillTarget(const void* target, bool complete = false);
  std::size_t ActiveCount() const;

 private:
  void Sweep();

  std::vector<std::shared_ptr<Tween>> _tweens;
  int _ticking = 0;
};

}  // namespace engine
