#pragma once
// Guarded: runs a callback and logs what it throws, so that one faulty component or hook does not take the
// whole client down (a component parsing a bad data record, say). Internal to the core.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

#include <exception>

namespace engine::detail {

template <class Fn>
inline void Guarded(const Component& component, const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    log::Error("World: {} of a component on {} failed: {}", what, component.GetGameObject().Name(), e.what());
  } catch (...) {
    log::Error("World: {} of a component on {} failed", what, component.GetGameObject().Name());
  }
}

template <class Fn>
inline void GuardedHook(const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    log::Error("World: {} failed: {}", what, e.what());
  } catch (...) {
    log::Error("World: {} failed", what);
  }
}

}  // namespace engine::detail
