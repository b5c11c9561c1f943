#pragma once
// SceneRenderer: gathers the StaticMeshRenderers, MeshRenderers, BillboardRenderers, GroundRings and
// WorldLabels of the open scenes and draws them through the main camera: static meshes, solids, billboards,
// the ring pass, then the labels into the 2D pass (under the UI). Also registers the components templates
// name ("MeshRenderer", "BillboardRenderer", "Camera", "GroundRing", "WorldLabel").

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
  const std::vector<StaticDraw>& Statics() const { return _statics; }
  const std::vector<RingDraw>& Rings() const { return _rings; }

 private:
  void DrawLabels(World& world, Renderer& renderer, const Camera& camera);

  std::vector<SolidDraw> _solids;
  std::vector<BillboardDraw> _billboards;
  std::vector<StaticDraw> _statics;
  std::vector<RingDraw> _rings;
};

}  // namespace engine
