#pragma once
// LevelBuilder: turns a LevelDescription into scene objects under a root:
//   <root>/Solids        one StaticMeshRenderer with every solid merged (one draw), and one child per
//                        colliding solid (named and tagged as in the file) with its static collider
//   <root>/Volumes/<n>   a trigger collider (layer "Trigger") and a LevelMarker with the volume's kind
//   <root>/Points/<n>    a LevelMarker at the point, turned by its yaw
// Boxes collide as boxes; ramps and cylinders as the convex hulls of the same corners that are drawn.

#include <memory>

#include "engine/level/LevelDescription.h"
#include "engine/render/StaticMeshData.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace engine::level {

class LevelBuilder {
 public:
  static void Build(World& world, const LevelDescription& level, GameObject& root);
  // The merged render mesh of every solid in the level's frame, tallest solids first (they hide most of
  // the floor, so less of it is shaded), walls darkened towards their foot.
  static std::shared_ptr<const StaticMeshData> RenderMesh(const LevelDescription& level);
};

}  // namespace engine::level
