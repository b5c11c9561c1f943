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
  CameraComponent* main = CameraComponent::Main(world);
  if (!main) {
    _billboards.clear();
    return false;
  }
  camera = main->View();
  clear = main->clearColor;
  // Billboards are written over the kept entries, so their texture names reuse their storage.
  std::size_t billboards = 0;
  SceneManager& scenes = world.Scenes();
  auto gather = [&](const Scene& scene) {
    scene.AnyOfType<MeshRenderer>([&](MeshRenderer& m) {
      if (m.Enabled()) _solids.push_back({m.GetShape(), m.GetTransform().LocalToWorld(), m.color, m.tint});
      return false;
    });
    scene.AnyOfType<BillboardRenderer>([&](BillboardRenderer& b) {
      if (!b.Enabled()) return false;
      if (billboards == _billboards.size()) _billboards.emplace_back();
      BillboardDraw& draw = _billboards[billboards++];
      draw.position = b.GetTransform().Position();
      draw.size = b.size;
      draw.color = b.color;
      draw.texture = b.texture;
      return false;
    });
  };
  for (std::size_t i = 0; i < scenes.SceneCount(); ++i) gather(*scenes.SceneAt(i));
  gather(scenes.PersistentScene());
  _billboards.resize(billboards);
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
