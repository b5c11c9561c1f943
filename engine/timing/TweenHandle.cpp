/*
 * Forwards each call to the tween through a weak pointer that is locked just for that call, so a
 * handle does not keep its tween alive. Once the tween is gone, the setters do nothing but still
 * return the handle, which keeps call chains valid.
 */
#include "engine/timing/TweenHandle.h"

namespace engine {

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (auto tween = _tween.lock()) tween->SetDelay(seconds);
  return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (auto tween = _tween.lock()) tween->SetEase(ease);
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> onComplete) {
  if (auto tween = _tween.lock()) tween->SetOnComplete(std::move(onComplete));
  return *this;
}

TweenHandle& TweenHandle::SetOwner(std::weak_ptr<const void> owner) {
  if (auto tween = _tween.lock()) tween->SetOwner(std::move(owner));
  return *this;
}

TweenHandle& TweenHandle::SetTarget(const void* target) {
  if (auto tween = _tween.lock()) tween->SetTarget(target);
  return *this;
}

TweenHandle& TweenHandle::SetUnscaled(bool unscaled) {
  if (auto tween = _tween.lock()) tween->SetUnscaled(unscaled);
  return *this;
}

void TweenHandle::Kill(bool complete) {
  if (auto tween = _tween.lock()) tween->Kill(complete);
}

bool TweenHandle::IsActive() const {
  // The lock also succeeds for a tween that has ended but is not yet swept, so the tween is asked
  // as well.
  auto tween = _tween.lock();
  return tween && tween->IsActive();
}

}  // namespace engine
