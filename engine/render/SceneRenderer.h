#pragma once
// SceneRenderer: gathers the MeshRenderers and BillboardRenderers of the open scenes and draws them through
// the main camera. Also registers those components ("MeshRenderer", "BillboardRenderer", "Camera").

#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class ComponentRegistry;
class World;

class SceneRenderer {
 public:
  static void RegisterComponents(ComponentRegistry& registry);

  // Fills the lists from the world (reusing their storage); false when there is no main camera.
  bool Collect(World& world, Camera& camera, Color& clear);
  // Collects and draws; without a main camera only clears.
  void Draw(World& world, Renderer& renderer, float dt);

  const std::vector<SolidDraw>& Solids() const { return _solids; }
  const std::vector<BillboardDraw>& Billboards() const { return _billboards; }

 private:
  std::vector<SolidDraw> _solids;
  std::vector<BillboardDraw> _billboards;
};

}  // namespace engine
