/*
 * Routes a component's requests through its owner to the World, tying its routines to the
 * component's own lifetime.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace engine {

Transform& Component::GetTransform() const {
  return _owner->GetTransform();
}

World& Component::GetWorld() const {
  return _owner->GetWorld();
}

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // Until the owner is born only the flag is stored, so no lifecycle callback runs while a
  // template is still being built.
  if (_destroyed || !_owner || !_owner->_born) return;
  World& world = _owner->GetWorld();
  if (enabled) {
    if (_owner->ActiveInHierarchy()) world.Enable(*this);
  } else {
    world.Deactivate(*this);
  }
}

RoutineId Component::StartRoutine(Routine routine) {
  if (_destroyed) return 0;
  if (!_owner->ActiveInHierarchy()) {
    log::Warning("Component: cannot start a routine on inactive object {}", _owner->Name());
    return 0;
  }
  // Token and key come from the same lifetime; StopAllRoutines passes that key again, which is how
  // it picks out the routines started here.
  return GetWorld().Routines().Start(std::move(routine), _lifetime.Token(), _lifetime.Key());
}

void Component::StopRoutine(RoutineId id) {
  if (id != 0) GetWorld().Routines().Stop(id);
}

void Component::StopAllRoutines() {
  GetWorld().Routines().StopAll(_lifetime.Key());
}

TweenRunner& Component::Tweens() const {
  return GetWorld().Tweens();
}

const engine::Time& Component::Time() const {
  return GetWorld().GetTime();
}

}  // namespace engine
