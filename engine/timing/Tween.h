#pragma once
// Tween: one running tween or delayed call, as kept by a TweenRunner (game code holds a TweenHandle).
//
// Timing: a tween waits out its delay, then in the Tick where the delay runs out it reads its start value,
// advances by the time left over in that Tick and applies its first value at once. It ends in the first
// Tick where delay + duration have elapsed: the end value is set exactly, then OnComplete runs.

#include "engine/timing/Ease.h"

#include <functional>
#include <memory>

namespace engine {

class Tween {
 public:
  // start: read the start value; apply: set the value for eased progress 0..1; finish: set the end value.
  struct Steps {
    std::function<void()> start;
    std::function<void(float)> apply;
    std::function<void()> finish;
  };

  Tween(float duration, Steps steps);

  // Only before the tween has started; later calls are ignored.
  void SetDelay(float seconds);
  void SetEase(Ease ease) { _ease = ease; }
  void SetOnComplete(std::function<void()> onComplete) { _onComplete = std::move(onComplete); }
  void SetOwner(std::weak_ptr<const void> owner);
  void SetTarget(const void* target) { _target = target; }
  void SetUnscaled(bool unscaled) { _unscaled = unscaled; }

  const void* Target() const { return _target; }
  // Running: not ended, not killed and its owner (if any) still alive.
  bool IsActive() const;

  // One Tick of the runner. Exceptions from the callbacks are logged and end the tween.
  void Advance(float dt, float unscaledDt);
  // Ends it now; with complete, sets the end value and runs OnComplete (not when the owner has ended).
  void Kill(bool complete);

 private:
  bool OwnerEnded() const;
  void Finish();
  void Fail(const char* what);

  Steps _steps;
  double _duration = 0.0;
  double _delayLeft = 0.0;
  double _elapsed = 0.0;
  Ease _ease = kDefaultEase;
  bool _unscaled = false;
  bool _started = false;
  bool _active = true;
  bool _owned = false;
  std::weak_ptr<const void> _owner;
  const void* _target = nullptr;
  std::function<void()> _onComplete;
};

}  // namespace engine
