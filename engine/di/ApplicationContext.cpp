/*
 * Ties dependency injection to the world's scenes. The application container is filled by the
 * installers of a template and then started, while scene hooks give each instantiated scene either
 * an injector on that container or a child container of its own. A child container is kept under
 * its scene's address until the scene unloads or this object is destroyed.
 */
#include "engine/di/ApplicationContext.h"

#include "engine/di/InjectableTypes.h"
#include "engine/di/Installer.h"
#include "engine/di/SceneContext.h"
#include "engine/log/Log.h"

namespace engine::di {

ApplicationContext::ApplicationContext(World& world) : _world(world) {
  _container.SetWorld(&world);
  _container.BindExisting(world);
  world.PersistentScene().SetInjector(MakeInjector(_container));
  world.Scenes().SetSceneHooks({
      .afterInstantiate = [this](Scene& scene) { BuildSceneContainer(scene); },
      .beforeUnload = nullptr,
      .afterUnload = [this](Scene& scene) { DisposeSceneContainer(scene); },
  });
}

ApplicationContext::~ApplicationContext() {
  // The hooks capture this, so they are removed first; the children end next, while the parent
  // services their stop operations may use still exist.
  _world.Scenes().SetSceneHooks({});
  for (auto& [scene, container] : _sceneContainers) container->End();
  _sceneContainers.clear();
  _container.End();
}

bool ApplicationContext::Build(std::string_view contextTemplatePath) {
  InstantiateOptions options;
  options.scene = &_world.PersistentScene();
  options.configure = [this](GameObject& root) { RunInstallers(root, _container); };
  GameObject* root = _world.Instantiate(contextTemplatePath, options);
  if (!root) {
    log::Error("ApplicationContext: {} is null", contextTemplatePath);
    return false;
  }
  // Services already created for the template's components have not been started yet; this starts
  // them too.
  _container.Start();
  return true;
}

Container& ApplicationContext::ContainerOf(const Scene& scene) {
  auto it = _sceneContainers.find(&scene);
  return it == _sceneContainers.end() ? _container : *it->second;
}

void ApplicationContext::RunInstallers(GameObject& contextObject, Container& container) {
  for (Installer* installer : contextObject.GetComponents<Installer>()) {
    installer->SetContainer(container);
    installer->InstallBindings();
  }
}

void ApplicationContext::BuildSceneContainer(Scene& scene) {
  auto contexts = scene.FindObjectsOfType<SceneContext>(true);
  if (contexts.empty()) {
    scene.SetInjector(MakeInjector(_container));
    return;
  }
  auto container = std::make_unique<Container>(&_container);
  // A scene gets its own bus only if the application has one, and signals the scene does not
  // declare go up to that one.
  if (auto* parentBus = _container.TryResolve<SignalBus>()) {
    container->BindInstance(std::make_shared<SignalBus>(*container, parentBus));
  }
  for (SceneContext* context : contexts) RunInstallers(context->GetGameObject(), *container);
  scene.SetInjector(MakeInjector(*container));
  container->Start();
  _sceneContainers[&scene] = std::move(container);
}

void ApplicationContext::DisposeSceneContainer(Scene& scene) {
  auto it = _sceneContainers.find(&scene);
  if (it == _sceneContainers.end()) return;
  // Ended before the erase, so that ContainerOf still returns this container to its stop
  // operations.
  it->second->End();
  _sceneContainers.erase(it);
}

}  // namespace engine::di
