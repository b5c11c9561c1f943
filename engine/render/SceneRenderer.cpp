#include "engine/render/SceneRenderer.h"

#include "engine/core/World.h"
#include "engine/render/BillboardRenderer.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

void SceneRenderer::RegisterComponents(ComponentRegistry& registry) {
  registry.Register<MeshRenderer>("MeshRenderer");
  registry.Register<BillboardRenderer>("BillboardRenderer");
  registry.Register<CameraComponent>("Camera");
}

bool SceneRenderer::Collect(World& world, Camera& camera, Color& clear) {
  _solids.clear();
  _billboards.clear();
  CameraComponent* main = CameraComponent::Main(world);
  if (!main) return false;
  camera = main->View();
  clear = main->clearColor;
  SceneManager& scenes = world.Scenes();
  auto gather = [&](const Scene& scene) {
    for (MeshRenderer* m : scene.FindObjectsOfType<MeshRenderer>()) {
      if (!m->Enabled()) continue;
      _solids.push_back({m->GetShape(), m->GetTransform().LocalToWorld(), m->color, m->tint});
    }
    for (BillboardRenderer* b : scene.FindObjectsOfType<BillboardRenderer>()) {
      if (!b->Enabled()) continue;
      _billboards.push_back({b->GetTransform().Position(), b->size, b->color, b->texture});
    }
  };
  for (std::size_t i = 0; i < scenes.SceneCount(); ++i) gather(*scenes.SceneAt(i));
  gather(scenes.PersistentScene());
  return true;
}

void SceneRenderer::Draw(World& world, Renderer& renderer, float dt) {
  Camera camera;
  Color clear{0, 0, 0, 1};
  const bool hasCamera = Collect(world, camera, clear);
  renderer.BeginFrame(clear, dt);
  if (!hasCamera) return;
  renderer.DrawSolids(camera, _solids);
  renderer.DrawBillboards(camera, _billboards);
}

}  // namespace engine
