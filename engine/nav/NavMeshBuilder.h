#pragma once
// NavMeshBuilder: turns static triangles into a navmesh blob (Recast voxelisation, one Detour tile).

#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshSettings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::nav {

struct NavBuildResult {
  std::vector<std::uint8_t> blob;  // NavMeshBlob form; empty on failure
  std::string error;               // why the build failed
  int polygonCount = 0;
  bool Ok() const { return !blob.empty(); }
};

class NavMeshBuilder {
 public:
  // Fails with a reason on empty or degenerate geometry, bad settings, or no walkable surface left
  // after carving for the agent.
  static NavBuildResult Build(const NavGeometry& geometry, const NavMeshSettings& settings);
};

}  // namespace engine::nav
