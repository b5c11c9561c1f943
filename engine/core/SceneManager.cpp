/*
 * Queues scene loads and unloads, carries them out in a batch, and keeps the list of open scenes
 * and the active one. LoadScene and both UnloadScene overloads only append a request to _pending;
 * ProcessPending takes the batch and passes requests to DoLoad or DoUnload. A load runs the
 * scene's JSON through TemplateBuilder and hands the built objects to the World for birth. An
 * unloaded scene moves from _open to _unloaded and stays there until FreeUnloaded finds its root
 * list empty.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Guarded.h"
#include "engine/core/TemplateBuilder.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace engine {

SceneManager::SceneManager(World& world) : _world(world) {
  _persistent = std::make_unique<Scene>("Persistent", -1);
  _persistent->_persistent = true;
  // Objects made before the first load land here; the first load replaces it.
  _open.push_back(std::make_unique<Scene>("Untitled", -1));
  _active = _open.back().get();
}

SceneManager::~SceneManager() = default;

// The flag is set before reading, so a missing or malformed index is not tried again. Both a bare
// array and an object with a "scenes" array are accepted; entries that are not strings take no
// index.
void SceneManager::ReadIndex() const {
  if (_indexRead) return;
  _indexRead = true;
  auto index = _world.GetResources().LoadSceneDocument("index");
  if (!index) return;
  const nlohmann::json* list = &*index;
  if (index->is_object() && index->contains("scenes")) list = &(*index)["scenes"];
  if (!list->is_array()) {
    log::Error("SceneManager: scenes/index.json must list scene names");
    return;
  }
  for (const auto& name : *list) {
    if (name.is_string()) _buildList.push_back(name.get<std::string>());
  }
}

// With A and B listed in the index, and B, C and D registered in code, B keeps 1 while C gets 2
// and D gets 3: a registered name that is also listed is skipped without using up a number.
int SceneManager::BuildIndexOf(std::string_view name) const {
  ReadIndex();
  auto listed = std::find(_buildList.begin(), _buildList.end(), name);
  if (listed != _buildList.end()) return static_cast<int>(listed - _buildList.begin());
  int next = static_cast<int>(_buildList.size());
  for (const std::string& registered : _registeredOrder) {
    if (std::find(_buildList.begin(), _buildList.end(), registered) != _buildList.end()) continue;
    if (registered == name) return next;
    ++next;
  }
  return -1;
}

void SceneManager::RegisterScene(std::string name, nlohmann::json document) {
  // The order list must be updated before the map, since afterwards the name would be found there.
  // Registering a name again replaces its document but keeps its place in the order.
  if (!_registered.contains(name)) _registeredOrder.push_back(name);
  _registered[std::move(name)] = std::move(document);
}

Scene& SceneManager::CreateScene(std::string name) {
  // Looked up first because the next line moves the name away.
  int index = BuildIndexOf(name);
  _open.push_back(std::make_unique<Scene>(std::move(name), index));
  Scene& scene = *_open.back();
  if (!_active) _active = &scene;
  return scene;
}

// Compares addresses, so the persistent scene and scenes already unloaded are refused.
bool SceneManager::SetActiveScene(Scene& scene) {
  for (const auto& open : _open) {
    if (open.get() == &scene) {
      _active = &scene;
      return true;
    }
  }
  return false;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
  for (const auto& open : _open) {
    if (open->Name() == name) return open.get();
  }
  return nullptr;
}

// The caller and the queued request share one operation, which ProcessPending completes even when
// the load fails.
AsyncOperationPtr SceneManager::LoadScene(std::string name, LoadSceneMode mode) {
  auto operation = AsyncOperation::Create();
  _pending.push_back({Pending::Kind::Load, std::move(name), -1, mode, operation});
  return operation;
}

AsyncOperationPtr SceneManager::UnloadScene(std::string_view name) {
  auto operation = AsyncOperation::Create();
  _pending.push_back({Pending::Kind::UnloadByName, std::string(name), -1, LoadSceneMode::Single, operation});
  return operation;
}

AsyncOperationPtr SceneManager::UnloadScene(int buildIndex) {
  auto operation = AsyncOperation::Create();
  _pending.push_back({Pending::Kind::UnloadByIndex, {}, buildIndex, LoadSceneMode::Single, operation});
  return operation;
}

void SceneManager::ProcessPending() {
  // Requests made while these run (from hooks or callbacks) wait for the next frame.
  auto pending = std::move(_pending);
  _pending.clear();
  for (Pending& request : pending) {
    if (request.kind == Pending::Kind::Load) {
      DoLoad(request);
    } else {
      Scene* scene = nullptr;
      std::string label = request.name;
      if (request.kind == Pending::Kind::UnloadByName) {
        scene = GetSceneByName(request.name);
      } else {
        label = "#" + std::to_string(request.buildIndex);
        for (const auto& open : _open) {
          if (open->BuildIndex() == request.buildIndex) scene = open.get();
          if (scene) break;
        }
      }
      if (!scene) {
        log::Warning("SceneManager: cannot unload {}: it is not open", label);
      } else if (_open.size() == 1) {
        log::Warning("SceneManager: cannot unload {}: it is the only open scene", scene->Name());
      } else {
        DoUnload(scene);
      }
    }
    request.operation->Complete();
  }
}

// Documents registered in code win over files of the same name. The name "index" is not looked up
// as a scene file because that file holds the build list.
std::optional<nlohmann::json> SceneManager::FindDocument(const std::string& name) {
  if (auto it = _registered.find(name); it != _registered.end()) return it->second;
  if (name.empty() || name == "index") return std::nullopt;
  return _world.GetResources().LoadSceneDocument(name);
}

void SceneManager::DoLoad(const Pending& request) {
  auto document = FindDocument(request.name);
  if (!document) {
    log::Error("SceneManager: unknown scene {}", request.name);
    return;
  }
  if (!document->is_object()) {
    log::Error("SceneManager: scene {} must be a JSON object", request.name);
    return;
  }
  // The document has been checked by now, so a load that fails those checks leaves the open scenes
  // as they were.
  if (request.mode == LoadSceneMode::Single) {
    while (!_open.empty()) DoUnload(_open.front().get());
  }
  _open.push_back(std::make_unique<Scene>(request.name, BuildIndexOf(request.name)));
  Scene& scene = *_open.back();
  // The scene keeps the document, and the builder below reads "objects" from this stored one, not
  // from the moved-from local.
  scene._document = std::move(*document);
  if (!_active || request.mode == LoadSceneMode::Single) _active = &scene;

  TemplateBuilder builder(_world, scene);
  if (auto it = scene._document.find("objects"); it != scene._document.end()) {
    builder.BuildScene(*it, "scenes/" + request.name);
  }
  // References need the whole scene to be built first, and active states are settled before the
  // hook and Birth get the objects.
  builder.ResolveReferences();
  _world.RecomputeActive(builder.Objects());
  if (_hooks.afterInstantiate)
    detail::GuardedHook("the afterInstantiate hook", [&] { _hooks.afterInstantiate(scene); });
  _world.Birth(builder.Objects(), nullptr);
}

void SceneManager::DoUnload(Scene* scene) {
  scene->_loaded = false;
  if (_hooks.beforeUnload) detail::GuardedHook("the beforeUnload hook", [&] { _hooks.beforeUnload(*scene); });
  // OnDestroyed handlers may create objects; whatever lands in this scene goes as well.
  while (true) {
    auto roots = scene->RootObjects();
    if (roots.empty()) break;
    for (GameObject* root : roots) _world.Destroy(*root);
  }
  if (_hooks.afterUnload) detail::GuardedHook("the afterUnload hook", [&] { _hooks.afterUnload(*scene); });
  // Searched for only now because a hook or handler may call CreateScene, which grows _open and
  // would invalidate an earlier iterator.
  auto it = std::find_if(_open.begin(), _open.end(), [scene](const auto& s) { return s.get() == scene; });
  if (it == _open.end()) return;
  _unloaded.push_back(std::move(*it));
  _open.erase(it);
  // With A, B and C open and B active, unloading B makes A active. Unloading an inactive scene
  // leaves the active one alone.
  if (_active == scene) _active = _open.empty() ? nullptr : _open.front().get();
}

void SceneManager::DestroyAll() {
  _pending.clear();
  while (!_open.empty()) {
    Scene* scene = _open.front().get();
    scene->_loaded = false;
    for (GameObject* root : scene->RootObjects()) _world.Destroy(*root);
    _unloaded.push_back(std::move(_open.front()));
    _open.erase(_open.begin());
  }
  _active = nullptr;
  for (GameObject* root : _persistent->RootObjects()) _world.Destroy(*root);
}

void SceneManager::FreeUnloaded() {
  if (_unloaded.empty()) return;
  // A scene is freed once no object refers to it any more (objects are freed just before this).
  std::erase_if(_unloaded, [](const auto& scene) { return scene->_roots.empty(); });
}

}  // namespace engine
