#pragma once
// NavMeshSettings: the agent size and voxel resolution a navmesh is built for.

namespace engine::nav {

struct NavMeshSettings {
  // The agent the mesh is carved for: walls are kept `agentRadius` away, ceilings lower than `agentHeight`
  // block, steps up to `agentMaxClimb` and slopes up to `agentMaxSlope` degrees are walkable.
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;

  // Voxel size across (cell) and up (cell height); finer is slower to build and follows walls closer.
  float cellSize = 0.2f;
  float cellHeight = 0.1f;

  // Islands smaller than regionMinSize² cells are dropped; regions under regionMergeSize² cells merge.
  float regionMinSize = 8.0f;
  float regionMergeSize = 20.0f;
  float edgeMaxLength = 12.0f;  // world units; long border edges are split
  float edgeMaxError = 1.3f;    // cells; how far simplified contours may stray from the voxel border
  int maxVertsPerPoly = 6;
  float detailSampleDistance = 6.0f;  // cells; 0 keeps the polygons' own heights
  float detailSampleMaxError = 1.0f;  // cell heights
};

}  // namespace engine::nav
