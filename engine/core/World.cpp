/*
 * Drives the life of objects and components from creation through per-frame callbacks to delayed
 * freeing. Creation goes through NewObject and AttachComponent, then injection, Create, Enable and
 * the start queue; the flags on each component stop a step from running twice when callbacks
 * re-enter this code. Destruction marks things first, calls the hooks next and leaves the memory
 * to FreeDestroyed. The loops run by index over lists that callbacks may extend, so destroyed
 * components leave null slots that are closed up only when freeing.
 */
#include "engine/core/World.h"

#include "engine/core/Guarded.h"
#include "engine/core/TemplateBuilder.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

using detail::Guarded;
using detail::GuardedHook;

// The scene manager gets a reference to a world whose object and component lists are declared
// later and so are not constructed yet; its constructor must not create objects.
World::World(std::filesystem::path contentRoot)
    : _resources(std::move(contentRoot)), _scenes(std::make_unique<SceneManager>(*this)) {}

// Objects are freed before their scenes because each object keeps a pointer to its scene.
World::~World() {
  _scenes->DestroyAll();
  FreeDestroyed();
  _scenes->FreeUnloaded();
}

// A requested scene counts only while it is loaded or persistent; otherwise the loaded active
// scene is used, and the persistent scene is the last resort, so there is always a result.
Scene& World::UsableScene(Scene* requested) {
  if (requested && (requested->IsLoaded() || requested->IsPersistent())) return *requested;
  Scene* active = _scenes->ActiveScene();
  if (active && active->IsLoaded()) return *active;
  return _scenes->PersistentScene();
}

// The parent's scene wins over the `scene` argument, so a tree never spans two scenes. An object
// with `born` false gets no component callbacks until Birth runs.
GameObject& World::NewObject(std::string name, Scene& scene, Transform* parent, bool born) {
  Scene& target = parent ? parent->Owner().GetScene() : scene;
  auto object = std::make_unique<GameObject>(*this, target, std::move(name), GameObject::Key{});
  GameObject& result = *object;
  result._id = _nextObjectId++;
  // The index the object is about to take; FreeDestroyed relies on it to remove the object without
  // a search.
  result._slot = _objects.size();
  result._born = born;
  _objects.push_back(std::move(object));
  if (parent) {
    result._transform._parent = parent;
    parent->_children.push_back(&result._transform);
    result._activeInHierarchy = parent->Owner()._activeInHierarchy;
  } else {
    target._roots.push_back(&result);
  }
  return result;
}

GameObject& World::CreateObject(std::string name, Scene* scene, Transform* parent) {
  if (parent && parent->Owner().IsDestroyed()) {
    log::Warning("World: {} is destroyed; {} is created without a parent", parent->Owner().Name(), name);
    parent = nullptr;
  }
  return NewObject(std::move(name), UsableScene(scene), parent, true);
}

GameObject* World::Instantiate(const Template& source, const InstantiateOptions& options) {
  Transform* parent = options.parent;
  if (parent && parent->Owner().IsDestroyed()) {
    log::Warning("World: {} is destroyed; {} is instantiated without a parent", parent->Owner().Name(),
                 source.Path());
    parent = nullptr;
  }
  Scene& scene = parent ? parent->Owner().GetScene() : UsableScene(options.scene);
  TemplateBuilder builder(*this, scene);
  GameObject* root = builder.BuildTemplate(source, parent);
  if (!root) return nullptr;
  // World poses are set after the root is linked to its parent, since the local values stored
  // depend on that parent.
  if (options.position) root->GetTransform().SetPosition(*options.position);
  if (options.rotation) root->GetTransform().SetRotation(*options.rotation);
  builder.ResolveReferences();
  if (options.configure) options.configure(*root);
  // The active flags are settled after the configure hook and before Birth, which reads them to
  // decide which components get OnCreated and OnEnabled.
  RecomputeActive(builder.Objects());
  Birth(builder.Objects(), options.injectorOverride);
  return root;
}

GameObject* World::Instantiate(std::string_view templatePath, const InstantiateOptions& options) {
  const Template* source = _resources.LoadTemplate(templatePath);
  return source ? Instantiate(*source, options) : nullptr;
}

GameObject* World::Clone(GameObject& original, const InstantiateOptions& options) {
  if (original.IsDestroyed()) return nullptr;
  // Without options.parent the copy becomes a root in options.scene or the fallback scene; it does
  // not join the original's parent.
  Template copy("clone of " + original.Name(), TemplateWriter::Write(_registry, original));
  return Instantiate(copy, options);
}

std::vector<Scene*> World::AllScenes() const {
  std::vector<Scene*> scenes;
  for (std::size_t i = 0; i < _scenes->SceneCount(); ++i) scenes.push_back(_scenes->SceneAt(i));
  scenes.push_back(&_scenes->PersistentScene());
  return scenes;
}

GameObject* World::FindObject(std::string_view path) const {
  for (Scene* scene : AllScenes()) {
    if (GameObject* found = scene->Find(path)) return found;
  }
  return nullptr;
}

// Depth-first walk with an explicit stack. Roots and children are pushed in reverse so they pop in
// sibling order: roots A and B with C under A are visited as A, C, B. An inactive or destroyed
// object cuts off its whole subtree.
std::vector<GameObject*> World::FindObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> result;
  for (Scene* scene : AllScenes()) {
    std::vector<GameObject*> stack;
    auto roots = scene->RootObjects();
    stack.assign(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
      GameObject* object = stack.back();
      stack.pop_back();
      if (object->IsDestroyed() || !object->ActiveInHierarchy()) continue;
      if (object->CompareTag(tag)) result.push_back(object);
      const auto& children = object->GetTransform().Children();
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->Owner());
    }
  }
  return result;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  auto found = FindObjectsWithTag(tag);
  return found.empty() ? nullptr : found.front();
}

// Each object reads its parent's flag, so a parent listed after its child would leave the child
// with a stale value.
void World::RecomputeActive(const std::vector<GameObject*>& objects) {
  for (GameObject* object : objects) {
    Transform* parent = object->_transform._parent;
    object->_activeInHierarchy = object->_activeSelf && (!parent || parent->Owner()._activeInHierarchy);
  }
}

void World::AttachComponent(GameObject& object, std::unique_ptr<Component> component) {
  Component& added = *component;
  added._owner = &object;
  added._slot = _components.size();
  _components.push_back(&added);
  object._components.push_back(std::move(component));
  // The component was never created, so this Destroy runs neither OnDisabled nor OnDestroyed; it
  // only marks the component and queues it for freeing.
  if (object._destroyed) {
    Destroy(added);
    return;
  }
  if (!object._born) return;
  Inject(added, nullptr);
  // Injection runs outside code that may have destroyed the component or deactivated the object.
  // On an inactive object, OnCreated waits until RefreshActive finds it active.
  if (added._destroyed || !object._activeInHierarchy) return;
  Create(added);
  Enable(added);
}

// The flag is set before the call, so a component is injected at most once even if the injector
// re-enters. An override that is empty means no injection at all; the scene's injector is not used
// in its place.
void World::Inject(Component& component, const Injector* injectorOverride) {
  if (component._injected) return;
  component._injected = true;
  const Injector& injector = injectorOverride ? *injectorOverride : component._owner->_scene->GetInjector();
  if (injector) Guarded(component, "injection", [&] { injector(component); });
}

void World::Birth(const std::vector<GameObject*>& objects, const Injector* injectorOverride) {
  // All objects are marked before the first callback, so a component attached to a later object of
  // the batch runs its own pipeline at once. The loops may still meet it afterwards, where the
  // injected, created and live flags make the second visit do nothing.
  for (GameObject* object : objects) object->_born = true;
  // Each phase indexes the component list afresh: callbacks may add components (which then run their own
  // pipeline) or destroy anything.
  for (GameObject* object : objects) {
    for (std::size_t i = 0; i < object->_components.size(); ++i) {
      Component& component = *object->_components[i];
      if (!component._destroyed) Inject(component, injectorOverride);
    }
  }
  CreateAndEnable(objects);
}

void World::CreateAndEnable(const std::vector<GameObject*>& objects) {
  // OnCreated for the whole batch before any OnEnabled; an object deactivated by a callback stops there.
  for (GameObject* object : objects) {
    for (std::size_t i = 0; i < object->_components.size() && object->_activeInHierarchy; ++i) {
      Create(*object->_components[i]);
    }
  }
  for (GameObject* object : objects) {
    for (std::size_t i = 0; i < object->_components.size() && object->_activeInHierarchy; ++i) {
      Enable(*object->_components[i]);
    }
  }
}

void World::Create(Component& component) {
  if (component._destroyed || component._created || !component._owner->_activeInHierarchy) return;
  // Set before the hook, so that an OnCreated which toggles its object's active state cannot
  // trigger a second OnCreated.
  component._created = true;
  Guarded(component, "OnCreated", [&] { component.OnCreated(); });
}

void World::Enable(Component& component) {
  if (component._destroyed || !component._created || component._live || !component._enabled) return;
  if (!component._owner->_activeInHierarchy) return;
  component._live = true;
  Guarded(component, "OnEnabled", [&] { component.OnEnabled(); });
  // OnEnabled may have disabled or destroyed the component, in which case no Start is queued. A
  // state other than None means Start is already queued or done, so enabling again later does not
  // repeat it.
  if (component._start == Component::StartState::None && component._live && !component._destroyed) {
    QueueStart(component);
  }
}

void World::Deactivate(Component& component) {
  if (!component._live) return;
  // Cleared before the hook so that a nested deactivation returns early and OnDisabled runs once.
  component._live = false;
  Guarded(component, "OnDisabled", [&] { component.OnDisabled(); });
}

void World::QueueStart(Component& component) {
  component._start = Component::StartState::Queued;
  _startQueue.push_back(&component);
}

void World::RunStarts() {
  // Start may create components that queue their own Start: they run in this same pass.
  for (std::size_t i = 0; i < _startQueue.size(); ++i) {
    Component* component = _startQueue[i];
    if (component->_destroyed) continue;
    if (!component->_live) {
      component->_start = Component::StartState::None;  // queued again when next enabled
      continue;
    }
    // Done is set before the hook, so a Start that disables and re-enables its component does not
    // queue itself again.
    component->_start = Component::StartState::Done;
    Guarded(*component, "Start", [&] { component->Start(); });
  }
  _startQueue.clear();
}

// Updates the flags of the whole affected subtree first and calls hooks afterwards, so a callback
// sees consistent states. Only branches that really change are followed: when a parent is
// activated, a child with its own flag off stays inactive and its descendants are skipped.
void World::RefreshActive(GameObject& object) {
  std::vector<GameObject*> changed;
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* current = stack.back();
    stack.pop_back();
    if (current->_destroyed) continue;
    Transform* parent = current->_transform._parent;
    bool active = current->_activeSelf && (!parent || parent->Owner()._activeInHierarchy);
    if (active == current->_activeInHierarchy) continue;
    current->_activeInHierarchy = active;
    changed.push_back(current);
    const auto& children = current->_transform._children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->Owner());
  }
  // An unborn tree only has its flags updated; Birth delivers the callbacks later.
  if (changed.empty() || !object._born) return;
  if (object._activeInHierarchy) {
    CreateAndEnable(changed);
    return;
  }
  for (GameObject* current : changed) {
    for (std::size_t i = 0; i < current->_components.size(); ++i) {
      Component& component = *current->_components[i];
      Deactivate(component);
      // Also reached for components that were not live, where Deactivate does nothing, so their
      // routines stop as well.
      _routines.StopAll(component.LifetimeKey());
    }
  }
}

void World::MoveToScene(GameObject& root, Scene& scene) {
  // Only roots are listed in a scene, and the old list must be found through root._scene before
  // the walk below overwrites it.
  if (!root._transform._parent) {
    auto& roots = root._scene->_roots;
    roots.erase(std::remove(roots.begin(), roots.end(), &root), roots.end());
    scene._roots.push_back(&root);
  }
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* current = stack.back();
    stack.pop_back();
    current->_scene = &scene;
    for (Transform* child : current->_transform._children) stack.push_back(&child->Owner());
  }
}

void World::Destroy(GameObject& object) {
  if (object._destroyed) return;
  // Children before parents, so that a parent's OnDestroyed still sees its own state whole.
  std::vector<GameObject*> order;
  // The flag tells whether an object's children have been pushed yet; it is emitted on its second
  // visit. A with children B and C gives the order B, C, A.
  std::vector<std::pair<GameObject*, bool>> stack{{&object, false}};
  while (!stack.empty()) {
    auto [current, expanded] = stack.back();
    stack.pop_back();
    if (expanded) {
      order.push_back(current);
      continue;
    }
    stack.push_back({current, true});
    const auto& children = current->_transform._children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      GameObject& child = (*it)->Owner();
      if (!child._destroyed) stack.push_back({&child, false});  // destroyed ones are already queued
    }
  }
  // First every handle goes dark, then the callbacks run: a handler reacting to one object's teardown
  // already sees the whole subtree as gone.
  std::vector<Component*> dying;
  for (GameObject* current : order) {
    current->_destroyed = true;
    current->_token.reset();
    _destroyedObjects.push_back(current);
    for (auto& component : current->_components) {
      if (!component->_destroyed) dying.push_back(component.get());
    }
  }
  for (Component* component : dying) MarkDestroyed(*component);
  for (Component* component : dying) TearDown(*component);
}

void World::Destroy(Component& component) {
  if (component._destroyed) return;
  MarkDestroyed(component);
  // Components destroyed together with their object are not listed here, since they are freed when
  // the object is.
  _destroyedComponents.push_back(&component);
  TearDown(component);
}

void World::MarkDestroyed(Component& component) {
  component._destroyed = true;
  component._lifetime.End();
  // The slot is nulled rather than erased because loops over the list may be running, and erasing
  // would shift the components behind it.
  _components[component._slot] = nullptr;
}

void World::TearDown(Component& component) {
  // Deactivate tests only the live flag, so it still works on a component already marked
  // destroyed. Routines are stopped last, which covers those started by the two hooks.
  Deactivate(component);
  if (component._created) Guarded(component, "OnDestroyed", [&] { component.OnDestroyed(); });
  _routines.StopAll(component.LifetimeKey());
}

// Must not run while a loop is going over the component list, because it frees memory and
// renumbers slots.
void World::FreeDestroyed() {
  if (_destroyedObjects.empty() && _destroyedComponents.empty()) return;
  std::erase_if(_startQueue, [](Component* c) { return c->_destroyed; });
  for (Component* component : _destroyedComponents) {
    GameObject& owner = *component->_owner;
    if (owner._destroyed) continue;  // freed with its object below
    std::erase_if(owner._components, [component](const auto& c) { return c.get() == component; });
  }
  _destroyedComponents.clear();
  auto objects = std::move(_destroyedObjects);
  _destroyedObjects.clear();
  // Only the top of each destroyed subtree is unlinked from a surviving parent or scene. This loop
  // reads the parents' flags, so it has to finish before the next one starts freeing objects.
  for (GameObject* object : objects) {
    Transform* parent = object->_transform._parent;
    if (parent && parent->Owner()._destroyed) continue;  // the parent goes too
    object->_transform.DetachFromParent();
  }
  for (GameObject* object : objects) {
    std::size_t slot = object->_slot;
    // The last object fills the gap and takes over its slot number: with five objects, removing
    // slot 1 moves the object from slot 4 to 1. The order of _objects is therefore not kept.
    if (slot + 1 != _objects.size()) {
      std::swap(_objects[slot], _objects.back());
      _objects[slot]->_slot = slot;
    }
    _objects.pop_back();
  }
  // Closes the null slots while keeping creation order, which the update loops follow: [a, null,
  // b] becomes [a, b] and b's slot changes from 2 to 1.
  std::size_t kept = 0;
  for (Component* component : _components) {
    if (!component) continue;
    component->_slot = kept;
    _components[kept++] = component;
  }
  _components.resize(kept);
}

void World::Post(std::function<void()> task) {
  std::lock_guard lock(_postedMutex);
  _posted.push_back(std::move(task));
}

void World::DrainPosted() {
  std::vector<std::function<void()>> tasks;
  {
    // The lock covers only the swap. Tasks run without it, so a task may call Post without
    // deadlock; what it posts waits for the next drain.
    std::lock_guard lock(_postedMutex);
    tasks.swap(_posted);
  }
  for (auto& task : tasks) {
    if (task) GuardedHook("a posted task", task);
  }
}

void World::RunFixedSteps() {
  constexpr double kStep = Time::kFixedDeltaTime;
  _fixedAccumulator += _time._deltaTime;
  int steps = 0;
  // A small tolerance keeps float frame times such as 0.04 from losing a step to rounding.
  while (_fixedAccumulator + 1e-6 >= kStep && steps < Time::kMaxFixedStepsPerFrame) {
    // The tolerance can let a step run slightly early, so the remainder is held at zero instead of
    // going negative.
    _fixedAccumulator = std::max(0.0, _fixedAccumulator - kStep);
    ++steps;
    RunStarts();
    _time._inFixedStep = true;
    // Components added by a FixedUpdate fall outside this count and wait for a later step.
    std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i) {
      Component* component = _components[i];
      if (component && component->_live && component->_start == Component::StartState::Done) {
        Guarded(*component, "FixedUpdate", [&] { component->FixedUpdate(Time::kFixedDeltaTime); });
      }
    }
    for (std::size_t i = 0; i < _fixedStepSystems.size(); ++i) {
      GuardedHook("a fixed-step system", [&] { _fixedStepSystems[i]->FixedStep(Time::kFixedDeltaTime); });
    }
    if (_physicsStep) GuardedHook("the physics step", [&] { _physicsStep(Time::kFixedDeltaTime); });
    _time._inFixedStep = false;
  }
  // Reached when the step cap was hit: whole steps still owed are dropped and the fraction is
  // kept. With a 0.02 step, 0.21 of game time runs five steps, leaves 0.11 and carries over about
  // 0.01.
  if (_fixedAccumulator >= kStep) _fixedAccumulator = std::fmod(_fixedAccumulator, kStep);
  _lastFixedSteps = steps;
}

void World::AddFixedStepSystem(FixedStepSystem& system) {
  if (std::find(_fixedStepSystems.begin(), _fixedStepSystems.end(), &system) == _fixedStepSystems.end()) {
    _fixedStepSystems.push_back(&system);
  }
}

void World::RemoveFixedStepSystem(FixedStepSystem& system) {
  std::erase(_fixedStepSystems, &system);
}

// A component enabled for the first time by another's Update is skipped here, as its Start is
// still queued; it joins in after the next RunStarts.
void World::RunUpdates(float dt) {
  std::size_t count = _components.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = _components[i];
    if (component && component->_live && component->_start == Component::StartState::Done) {
      Guarded(*component, "Update", [&] { component->Update(dt); });
    }
  }
}

void World::Frame(float realDt) {
  // A nested frame would free objects that the outer frame's loops and callers still point to.
  if (_inFrame) {
    log::Error("World: Frame called from inside a frame; ignored");
    return;
  }
  _inFrame = true;
  if (!(realDt >= 0.0f)) realDt = 0.0f;  // also catches NaN
  _time._frameCount++;
  _time._unscaledDeltaTime = realDt;
  // Only game time is capped and scaled: with a cap of 0.1 and scale 1, a 0.5 second hitch
  // advances _now by 0.1 but _realTime by 0.5.
  _time._deltaTime = std::min(realDt, Time::kMaxDeltaTime) * _time._timeScale;
  _time._now += _time._deltaTime;
  _time._realTime += realDt;

  DrainPosted();
  if (_inputPoll) GuardedHook("the input poll", _inputPoll);
  _scenes->ProcessPending();
  RunStarts();
  RunFixedSteps();
  // Picks up Starts queued during the fixed steps, so those components get their first Update in
  // this frame.
  RunStarts();
  RunUpdates(_time._deltaTime);
  if (_frameStep) GuardedHook("the frame step", [&] { _frameStep(_time._deltaTime); });
  _routines.Tick(_time._deltaTime, realDt);
  _tweens.Tick(_time._deltaTime, realDt);
  if (_render) GuardedHook("the render", _render);
  FreeDestroyed();
  _scenes->FreeUnloaded();
  _inFrame = false;
}

void World::SetFocus(bool focus) {
  if (_focus == focus) return;
  // Stored before the hooks so that they read the new state. Every running component hears about
  // focus before the first one hears about pause, and slots are read again in the second pass
  // because a focus hook may have destroyed components. Either hook can arrive before a
  // component's Start.
  _focus = focus;
  std::size_t count = _components.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (Component* c = _components[i]; c && c->_live)
      Guarded(*c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focus); });
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (Component* c = _components[i]; c && c->_live)
      Guarded(*c, "OnApplicationPause", [&] { c->OnApplicationPause(!focus); });
  }
}

std::size_t World::ObjectCount() const {
  // Destroyed objects stay in the list until FreeDestroyed, so the list's size alone would count
  // too many.
  return static_cast<std::size_t>(
      std::count_if(_objects.begin(), _objects.end(), [](const auto& o) { return !o->_destroyed; }));
}

std::size_t World::ComponentCount() const {
  return static_cast<std::size_t>(
      std::count_if(_components.begin(), _components.end(), [](Component* c) { return c != nullptr; }));
}

}  // namespace engine
