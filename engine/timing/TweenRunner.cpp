/*
 * Owns the tweens in a list, advances them by index in Tick and drops the ended ones in Sweep.
 * Handles hold weak pointers to them. Sweeping inside a Tick would shift the indices, so
 * KillTarget leaves it to the running Tick while _ticking is above zero.
 */
#include "engine/timing/TweenRunner.h"

#include <algorithm>

namespace engine {

TweenHandle TweenRunner::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                            float duration) {
  return ToValue<float>(std::move(getter), std::move(setter), end, duration);
}

TweenHandle TweenRunner::DelayedCall(float realSeconds, std::function<void()> call,
                                     std::weak_ptr<const void> owner) {
  // With no steps and zero duration, the tween ends in the same Tick in which its delay runs out,
  // and OnComplete is all it does.
  TweenHandle handle = Add(0.0f, Tween::Steps{});
  handle.SetDelay(realSeconds).SetUnscaled(true).OnComplete(std::move(call)).SetOwner(std::move(owner));
  return handle;
}

TweenHandle TweenRunner::Add(float duration, Tween::Steps steps) {
  auto tween = std::make_shared<Tween>(duration, std::move(steps));
  _tweens.push_back(tween);
  return TweenHandle(tween);
}

void TweenRunner::Tick(float dt, float unscaledDt) {
  ++_ticking;
  // Tweens made during this Tick sit past `count` and start with the next one.
  const std::size_t count = _tweens.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::shared_ptr<Tween> tween = _tweens[i];  // a copy: callbacks may grow the list
    tween->Advance(dt, unscaledDt);
  }
  --_ticking;
  if (_ticking == 0) Sweep();
}

int TweenRunner::KillTarget(const void* target, bool complete) {
  if (target == nullptr) return 0;
  // Collected first, because completing a tween runs callbacks that may add to _tweens and
  // invalidate a loop over it.
  std::vector<std::shared_ptr<Tween>> matching;
  for (const auto& tween : _tweens) {
    if (tween->Target() == target && tween->IsActive()) matching.push_back(tween);
  }
  int killed = 0;
  for (const auto& tween : matching) {
    // An earlier OnComplete may already have killed it.
    if (!tween->IsActive()) continue;
    tween->Kill(complete);
    ++killed;
  }
  if (_ticking == 0) Sweep();
  return killed;
}

std::size_t TweenRunner::ActiveCount() const {
  return static_cast<std::size_t>(
      std::count_if(_tweens.begin(), _tweens.end(), [](const auto& tween) { return tween->IsActive(); }));
}

void TweenRunner::Sweep() {
  std::vector<std::shared_ptr<Tween>> kept;
  // Released on return, when _tweens is whole again: destructors of captured objects may call the
  // runner, and must not meet the moved-from null pointers left by the loop.
  std::vector<std::shared_ptr<Tween>> dead;
  kept.reserve(_tweens.size());
  for (auto& tween : _tweens) (tween->IsActive() ? kept : dead).push_back(std::move(tween));
  _tweens = std::move(kept);
}

}  // namespace engine
