#pragma once
// TweenHandle: the caller's view of a tween or delayed call; every call is a no-op once it has ended.

#include "engine/timing/Ease.h"
#include "engine/timing/Tween.h"

#include <functional>
#include <memory>

namespace engine {

class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<Tween> tween) : _tween(std::move(tween)) {}

  TweenHandle& SetDelay(float seconds);
  TweenHandle& SetEase(Ease ease);
  TweenHandle& OnComplete(std::function<void()> onComplete);
  // Killed silently (no end value, no OnComplete) once the owner's token expires.
  TweenHandle& SetOwner(std::weak_ptr<const void> owner);
  // Groups tweens for TweenRunner::KillTarget.
  TweenHandle& SetTarget(const void* target);
  // Real time: advanced by the unscaled dt.
  TweenHandle& SetUnscaled(bool unscaled);

  void Kill(bool complete = false);
  bool IsActive() const;

 private:
  std::weak_ptr<Tween> _tween;
};

}  // namespace engine
