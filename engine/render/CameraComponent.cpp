#include "engine/render/CameraComponent.h"

#include "engine/core/World.h"

namespace engine {

Camera CameraComponent::View() const {
  const Transform& t = GetTransform();
  Camera camera;
  camera.position = t.Position();
  camera.target = camera.position + t.Forward();
  camera.up = t.Up();
  camera.fovDegrees = fieldOfView;
  camera.nearPlane = nearPlane;
  camera.farPlane = farPlane;
  return camera;
}

CameraComponent* CameraComponent::Main(World& world) {
  SceneManager& scenes = world.Scenes();
  auto search = [](const Scene& scene) -> CameraComponent* {
    for (CameraComponent* c : scene.FindObjectsOfType<CameraComponent>()) {
      if (c->main && c->IsActiveAndEnabled()) return c;
    }
    return nullptr;
  };
  for (std::size_t i = 0; i < scenes.SceneCount(); ++i) {
    if (CameraComponent* c = search(*scenes.SceneAt(i))) return c;
  }
  return search(scenes.PersistentScene());
}

}  // namespace engine
