/*
 * Turns a component's world pose and lens fields into a Camera value, and picks the camera to
 * render by searching the open scenes in order, then the persistent scene.
 */
#include "engine/render/CameraComponent.h"

#include "engine/core/World.h"

namespace engine {

Camera CameraComponent::View() const {
  const Transform& t = GetTransform();
  Camera camera;
  camera.position = t.Position();
  // Camera takes a point to look at, so one step ahead of the position carries the direction.
  camera.target = camera.position + t.Forward();
  camera.up = t.Up();
  camera.fovDegrees = fieldOfView;
  camera.nearPlane = nearPlane;
  camera.farPlane = farPlane;
  return camera;
}

CameraComponent* CameraComponent::Main(World& world) {
  SceneManager& scenes = world.Scenes();
  // Asked every frame: the walk builds no lists.
  auto search = [](const Scene& scene) -> CameraComponent* {
    CameraComponent* found = nullptr;
    scene.AnyOfType<CameraComponent>([&](CameraComponent& c) {
      if (c.main && c.IsActiveAndEnabled()) found = &c;
      return found != nullptr;
    });
    return found;
  };
  for (std::size_t i = 0; i < scenes.SceneCount(); ++i) {
    if (CameraComponent* c = search(*scenes.SceneAt(i))) return c;
  }
  // Reached only when no open scene has an active main camera, so theirs win over a persistent
  // one.
  return search(scenes.PersistentScene());
}

}  // namespace engine
