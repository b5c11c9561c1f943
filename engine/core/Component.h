#pragma once
// Component: behaviour attached to a GameObject, with the engine's lifecycle callbacks.
//
// Lifecycle of a component (see World for the frame order):
//   injected (the scene's Injector) -> OnCreated -> OnEnabled -> Start (before its first FixedUpdate or
//   Update) -> Update / FixedUpdate while enabled on an active object -> OnDisabled -> OnDestroyed.
// Components on an inactive object are injected at once but get OnCreated when the object first becomes
// active. Start runs once, the first time the component is enabled on an active object. Routines stop when
// the object is deactivated or the component destroyed; disabling the component alone keeps them.

#include "engine/core/Time.h"
#include "engine/timing/Lifetime.h"
#include "engine/timing/RoutineRunner.h"
#include "engine/timing/TweenRunner.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Collider;    // defined by the physics layer
struct Collision;  // defined by the physics layer
class GameObject;
class Transform;
class World;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& GetGameObject() const { return *_owner; }
  Transform& GetTransform() const;
  World& GetWorld() const;

  bool Enabled() const { return _enabled; }
  // Delivers OnEnabled / OnDisabled when the object is active and the value changes.
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, created and not destroyed.
  bool IsActiveAndEnabled() const { return _live; }
  bool IsDestroyed() const { return _destroyed; }

  // Lookups on the owning object (see GameObject).
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  // Routines owned by this component: stopped when it is destroyed or its object is deactivated.
  // Starting one on an inactive object is refused (warning, returns 0).
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  TweenRunner& Tweens() const;
  // A call after `realSeconds` of real time, dropped if this component is destroyed first.
  TweenHandle DelayedCall(float realSeconds, std::function<void()> call) const;
  // Inside a component, name the clock type as engine::Time (Time alone is this function).
  const engine::Time& Time() const;

  // Bind tweens, delayed calls and subscriptions to these so that they end with the component.
  std::weak_ptr<const void> LifetimeToken() const { return _lifetime.Token(); }
  const void* LifetimeKey() const { return _lifetime.Key(); }

  // Lifecycle; all default to doing nothing.
  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnDisabled() {}
  virtual void Start() {}
  virtual void Update(float dt) { (void)dt; }
  virtual void FixedUpdate(float fixedDt) { (void)fixedDt; }
  virtual void OnDestroyed() {}
  // Contacts, delivered by the physics layer after each physics step, with the other collider.
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerStay(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }
  virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
  // Called by the UI layer when the pointer goes down on this object.
  virtual void OnPointerDown() {}
  virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
  virtual void OnApplicationPause(bool paused) { (void)paused; }

 private:
  friend class GameObject;
  friend class World;
  friend class TemplateBuilder;

  enum class StartState { None, Queued, Done };

  GameObject* _owner = nullptr;
  Lifetime _lifetime;
  bool _enabled = true;
  bool _injected = false;
  bool _created = false;
  bool _live = false;  // OnEnabled delivered and no OnDisabled since
  bool _destroyed = false;
  StartState _start = StartState::None;
  std::size_t _slot = 0;  // index in the world's component list
};

}  // namespace engine

#include "engine/core/GameObject.h"
