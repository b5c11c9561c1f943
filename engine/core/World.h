#pragma once
// World: owns the objects, scenes, resources, component registry, clock, routines and tweens, and runs
// the frame.
//
// One Frame(realDt), in this order:
//   1. clock advance (game dt = min(realDt, 0.1) * time scale)
//   2. posted tasks (Post, any thread), then the input-poll hook
//   3. pending scene loads and unloads
//   4. fixed steps at 50 Hz from an accumulator of game time, at most 5 per frame (the rest is dropped);
//      each step: pending Start calls, FixedUpdate on every running component, the fixed-step systems,
//      then the physics-step hook
//   5. pending Start calls, then Update on every running component (creation order), then the frame-step
//      hook (engine modules that advance once per frame, e.g. navigation agents)
//   6. routines, then tweens and delayed calls
//   7. the render hook
//   8. objects and components destroyed during the frame are freed
// Components added during a phase take part from their Start on, so Start always comes before their first
// FixedUpdate or Update.
//
// Destroy takes effect at once for observers: handles read as none from the call on; components get
// OnDisabled (if enabled) and OnDestroyed, children before their parent; their routines stop and their
// Lifetime ends (dropping bound tweens and delayed calls). Memory is freed at step 8, so raw pointers held
// further up the call stack stay valid until the frame ends. Destroying twice is harmless.

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FixedStepSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Injector.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/TemplateWriter.h"
#include "engine/core/Time.h"
#include "engine/timing/RoutineRunner.h"
#include "engine/timing/TweenRunner.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct InstantiateOptions {
  Transform* parent = nullptr;
  std::optional<Vec3> position = std::nullopt;  // world space; otherwise the template's, local to the parent
  std::optional<Quat> rotation = std::nullopt;  // world space; otherwise the template's, local to the parent
  Scene* scene = nullptr;                       // default: the parent's scene, else the active scene
  const Injector* injectorOverride = nullptr;   // used instead of the scene's injector
  // Runs after fields and references are set, before injection (e.g. a network view sets its ids).
  std::function<void(GameObject& root)> configure = nullptr;
};

class World {
 public:
  // `contentRoot` is the content folder (resources/, templates/, scenes/); empty means no files.
  explicit World(std::filesystem::path contentRoot = {});
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  ComponentRegistry& Registry() { return _registry; }
  Resources& GetResources() { return _resources; }
  SceneManager& Scenes() { return *_scenes; }
  Scene* ActiveScene() const { return _scenes->ActiveScene(); }
  Scene& PersistentScene() const { return _scenes->PersistentScene(); }
  const Time& GetTime() const { return _time; }
  Time& GetTime() { return _time; }
  RoutineRunner& Routines() { return _routines; }
  TweenRunner& Tweens() { return _tweens; }

  // An empty object, born at once. With a parent it joins the parent's scene.
  GameObject& CreateObject(std::string name, Scene* scene = nullptr, Transform* parent = nullptr);
  // Builds the template's tree and runs it through the creation pipeline: fields and references, the
  // configure hook, injection, then OnCreated / OnEnabled for active objects and Start queued.
  // nullptr when the document is not a JSON object (logged).
  GameObject* Instantiate(const Template& source, const InstantiateOptions& options = {});
  // The template at a resource path; nullptr when it is missing (not logged: callers name their context).
  GameObject* Instantiate(std::string_view templatePath, const InstantiateOptions& options = {});

  // A copy of a live tree through its template form: registered components with their fields, references
  // inside the tree pointing into the copy.
  GameObject* Clone(GameObject& original, const InstantiateOptions& options = {});

  // By path ("Canvas/Panel"; the first part names a root) in the open scenes, then the persistent scene.
  GameObject* FindObject(std::string_view path) const;
  // Active, live objects with this tag, in the open scenes and then the persistent scene.
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;

  void Destroy(GameObject& object);
  void Destroy(Component& component);

  // Thread-safe: queues a task for the main thread, run at the start of the next frame.
  void Post(std::function<void()> task);
  void Frame(float realDt);

  void SetInputPoll(std::function<void()> poll) { _inputPoll = std::move(poll); }
  void SetPhysicsStep(std::function<void(float fixedDt)> step) { _physicsStep = std::move(step); }
  void SetRender(std::function<void()> render) { _render = std::move(render); }
  // Runs once per frame after every Update, with the game dt (navigation agents move here).
  void SetFrameStep(std::function<void(float dt)> step) { _frameStep = std::move(step); }
  // Engine systems run in each fixed step after the FixedUpdate calls, in the order added, before the
  // physics-step hook. A system removes itself before it dies; adding one twice is harmless.
  void AddFixedStepSystem(FixedStepSystem& system);
  void RemoveFixedStepSystem(FixedStepSystem& system);
  // The first added system of type T (components use it to find their engine module), or nullptr.
  template <class T>
  T* FindFixedStepSystem() const {
    for (FixedStepSystem* system : _fixedStepSystems) {
      if (auto* found = dynamic_cast<T*>(system)) return found;
    }
    return nullptr;
  }
  void RequestQuit() { _quit = true; }
  bool QuitRequested() const { return _quit; }

  // Delivers OnApplicationFocus(focus) and OnApplicationPause(!focus) to running components on a change.
  void SetFocus(bool focus);
  bool HasFocus() const { return _focus; }

  // Live (not destroyed) objects and components.
  std::size_t ObjectCount() const;
  std::size_t ComponentCount() const;
  // Fixed steps run by the last Frame.
  int LastFixedSteps() const { return _lastFixedSteps; }

  // Searches the open scenes, then the persistent scene.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (std::size_t i = 0; i < _scenes->SceneCount(); ++i) {
      if (auto* found = _scenes->SceneAt(i)->FindObjectOfType<T>(includeInactive)) return found;
    }
    return _scenes->PersistentScene().FindObjectOfType<T>(includeInactive);
  }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class SceneManager;
  friend class TemplateBuilder;

  GameObject& NewObject(std::string name, Scene& scene, Transform* parent, bool born);
  // Adds a component to its object and the world's list; runs the pipeline unless the object is unborn.
  void AttachComponent(GameObject& object, std::unique_ptr<Component> component);
  // Inject every component of the batch, then OnCreated / OnEnabled for active objects (in order).
  void Birth(const std::vector<GameObject*>& objects, const Injector* injectorOverride);
  void Inject(Component& component, const Injector* injectorOverride);
  // OnCreated for the components of the active objects listed (parents first), then OnEnabled for them.
  void CreateAndEnable(const std::vector<GameObject*>& objects);
  // Walks the subtree after its active-in-hierarchy state may have changed and delivers callbacks.
  void RefreshActive(GameObject& object);
  void Create(Component& component);      // OnCreated once, when its object is first active
  void Enable(Component& component);      // OnEnabled and Start queued, when enabled on an active object
  void Deactivate(Component& component);  // OnDisabled if it was running
  // Sets active-in-hierarchy from the parents for objects listed parents first (no callbacks).
  void RecomputeActive(const std::vector<GameObject*>& objects);
  Scene& UsableScene(Scene* requested);
  void QueueStart(Component& component);
  void RunStarts();
  void MoveToScene(GameObject& root, Scene& scene);
  // Destroy, for one component: handles go dark and its lifetime ends (no callbacks yet).
  void MarkDestroyed(Component& component);
  // Destroy's callbacks for one marked component: OnDisabled if running, OnDestroyed if created, routines
  // stopped.
  void TearDown(Component& component);
  void FreeDestroyed();
  void RunFixedSteps();
  void RunUpdates(float dt);
  void DrainPosted();
  // Every open scene, then the persistent one.
  std::vector<Scene*> AllScenes() const;

  Time _time;
  ComponentRegistry _registry;
  Resources _resources;
  RoutineRunner _routines;
  TweenRunner _tweens;
  std::unique_ptr<SceneManager> _scenes;

  std::vector<std::unique_ptr<GameObject>> _objects;
  std::vector<Component*> _components;  // creation order; null where destroyed until freed
  std::vector<Component*> _startQueue;
  std::vector<GameObject*> _destroyedObjects;  // every object of every destroyed subtree
  std::vector<Component*> _destroyedComponents;
  std::uint64_t _nextObjectId = 1;
  double _fixedAccumulator = 0.0;
  int _lastFixedSteps = 0;

  std::mutex _postedMutex;
  std::vector<std::function<void()>> _posted;

  std::function<void()> _inputPoll;
  std::function<void(float)> _physicsStep;
  std::vector<FixedStepSystem*> _fixedStepSystems;
  std::function<void()> _render;
  std::function<void(float)> _frameStep;
  bool _quit = false;
  bool _focus = true;
  bool _inFrame = false;
};

}  // namespace engine
