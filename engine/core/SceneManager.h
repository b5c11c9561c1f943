#pragma once
// SceneManager: the open scenes, their build indices and asynchronous load and unload.
//
// Build indices are positions in content/scenes/index.json (a JSON array of scene names); scenes registered
// in code that are not listed there get the next indices in registration order. Load and unload requests
// are carried out in request order at the scene step of the next World::Frame, and their operations
// complete there. The persistent scene is never part of the open-scene list and is never unloaded.
//
// Loading a scene: (Single mode) every open scene is unloaded first; then the scene's objects are built,
// the afterInstantiate hook runs (objects exist, nothing injected yet), and then every component is
// injected and gets OnCreated and OnEnabled. Unloading: beforeUnload hook, every object destroyed
// (OnDestroyed runs), afterUnload hook.

#include "engine/core/Scene.h"
#include "engine/timing/AsyncOperation.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

struct SceneHooks {
  std::function<void(Scene&)> afterInstantiate;
  std::function<void(Scene&)> beforeUnload;
  std::function<void(Scene&)> afterUnload;
};

enum class LoadSceneMode { Single, Additive };

class SceneManager {
 public:
  explicit SceneManager(World& world);
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;
  ~SceneManager();

  // An unknown name logs an error; the operation still completes and nothing changes.
  AsyncOperationPtr LoadScene(std::string name, LoadSceneMode mode = LoadSceneMode::Single);
  // Unloading the only open scene is refused with a warning: the operation completes doing nothing.
  AsyncOperationPtr UnloadScene(std::string_view name);
  AsyncOperationPtr UnloadScene(int buildIndex);

  Scene* ActiveScene() const { return _active; }
  // Only an open scene can become active.
  bool SetActiveScene(Scene& scene);
  std::size_t SceneCount() const { return _open.size(); }
  Scene* SceneAt(std::size_t index) const { return index < _open.size() ? _open[index].get() : nullptr; }
  Scene* GetSceneByName(std::string_view name) const;
  Scene& PersistentScene() const { return *_persistent; }
  // -1 when the scene is neither listed nor registered.
  int BuildIndexOf(std::string_view name) const;

  // A scene document made in code, loadable by name like a file under content/scenes/.
  void RegisterScene(std::string name, nlohmann::json document);
  // An empty scene, open at once (it becomes active when no scene is).
  Scene& CreateScene(std::string name);
  void SetSceneHooks(SceneHooks hooks) { _hooks = std::move(hooks); }

  // Runs the queued operations; the World calls this once per frame.
  void ProcessPending();
  // Unloads every scene without hooks (world shutdown).
  void DestroyAll();
  // Frees scenes whose unloading finished; called by the World after freeing objects.
  void FreeUnloaded();

 private:
  struct Pending {
    enum class Kind { Load, UnloadByName, UnloadByIndex } kind;
    std::string name;
    int buildIndex = -1;
    LoadSceneMode mode = LoadSceneMode::Single;
    AsyncOperationPtr operation;
  };

  void ReadIndex() const;
  void DoLoad(const Pending& pending);
  void DoUnload(Scene* scene);
  std::optional<nlohmann::json> FindDocument(const std::string& name);

  World& _world;
  std::vector<std::unique_ptr<Scene>> _open;
  std::vector<std::unique_ptr<Scene>> _unloaded;
  std::unique_ptr<Scene> _persistent;
  Scene* _active = nullptr;
  mutable std::vector<std::string> _buildList;  // read on first use: content may appear after start-up
  std::map<std::string, nlohmann::json, std::less<>> _registered;
  std::vector<std::string> _registeredOrder;
  std::vector<Pending> _pending;
  SceneHooks _hooks;
  mutable bool _indexRead = false;
};

}  // namespace engine
