#pragma once
// ApplicationContext: the application-wide container built from a context template, and the child
// containers of scenes that carry a SceneContext.

#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"

#include <map>
#include <memory>
#include <string_view>

namespace engine::di {

class ApplicationContext {
 public:
  explicit ApplicationContext(World& world);
  ~ApplicationContext();
  ApplicationContext(const ApplicationContext&) = delete;
  ApplicationContext& operator=(const ApplicationContext&) = delete;

  // Instantiates the template into the persistent scene: the installers of its root object run in their
  // order, then every component of the tree is injected and created, then the container starts.
  // False when the template does not exist (logged).
  bool Build(std::string_view contextTemplatePath);

  Container& GetContainer() { return _container; }
  // The container of an open scene with a SceneContext, else the application-wide one.
  Container& ContainerOf(const Scene& scene);

 private:
  void BuildSceneContainer(Scene& scene);
  void DisposeSceneContainer(Scene& scene);
  static void RunInstallers(GameObject& contextObject, Container& container);

  World& _world;
  Container _container;
  std::map<const Scene*, std::unique_ptr<Container>> _sceneContainers;
};

}  // namespace engine::di
