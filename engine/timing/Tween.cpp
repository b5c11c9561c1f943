/*
 * Carries one tween from its delay through its progress to its end. Advance spends each step on
 * the delay first, then on the elapsed time, and calls Finish once the duration is reached; Kill
 * with complete takes the same way out early. Both catch what the callbacks throw and pass it to
 * Fail. _active only goes from true to false, so an ended tween cannot run again.
 */
#include "engine/timing/Tween.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <exception>

namespace engine {

namespace {

// Summed float frame times drift; a tween due within this margin counts as due.
constexpr double kTimeEpsilon = 1e-6;

// An expired token still has its control block and so orders differently from a default weak_ptr;
// expired() alone could not tell "owner gone" from "no owner".
bool IsEmptyToken(const std::weak_ptr<const void>& token) {
  std::weak_ptr<const void> empty;
  return !token.owner_before(empty) && !empty.owner_before(token);
}

}  // namespace

Tween::Tween(float duration, Steps steps) : _steps(std::move(steps)), _duration(std::max(0.0f, duration)) {}

void Tween::SetDelay(float seconds) {
  if (_started) return;
  _delayLeft = std::max(0.0f, seconds);
}

void Tween::SetOwner(std::weak_ptr<const void> owner) {
  _owned = !IsEmptyToken(owner);
  _owner = std::move(owner);
}

bool Tween::IsActive() const {
  return _active && !OwnerEnded();
}

bool Tween::OwnerEnded() const {
  return _owned && _owner.expired();
}

void Tween::Advance(float dt, float unscaledDt) {
  if (!_active) return;
  if (OwnerEnded()) {
    _active = false;
    return;
  }
  double step = std::max(0.0f, _unscaled ? unscaledDt : dt);
  try {
    if (!_started) {
      _delayLeft -= step;
      if (_delayLeft > kTimeEpsilon) return;
      // The overshoot goes to the tween: with 0.1 s of delay left and a step of 0.25, _delayLeft
      // becomes -0.15 and step 0.15.
      step = std::max(0.0, -_delayLeft);
      _delayLeft = 0.0;
      _started = true;
      if (_steps.start) _steps.start();
    }
    _elapsed += step;
    // A zero duration always fails this test, so the division below never sees it.
    if (_elapsed + kTimeEpsilon < _duration) {
      if (_steps.apply) _steps.apply(Evaluate(_ease, static_cast<float>(_elapsed / _duration)));
      return;
    }
    Finish();
  } catch (const std::exception& e) {
    Fail(e.what());
  } catch (...) {
    Fail("unknown exception");
  }
}

void Tween::Kill(bool complete) {
  if (!_active) return;
  const bool ownerEnded = OwnerEnded();
  _active = false;
  if (!complete || ownerEnded) return;
  try {
    Finish();
  } catch (const std::exception& e) {
    Fail(e.what());
  } catch (...) {
    Fail("unknown exception");
  }
}

void Tween::Finish() {
  // Inactive before the callbacks, so a callback that kills this tween (or asks IsActive) sees it ended.
  _active = false;
  if (_steps.finish) _steps.finish();
  // Moved to a local, so a callback that sets a new OnComplete here does not destroy the function
  // being run.
  auto onComplete = std::move(_onComplete);
  _onComplete = nullptr;
  if (onComplete) onComplete();
}

void Tween::Fail(const char* what) {
  _active = false;
  log::Error("Tween: callback failed: {}", what);
}

}  // namespace engine
