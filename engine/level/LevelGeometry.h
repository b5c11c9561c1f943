#pragma once
// LevelGeometry: the triangles of a level's solids, made once here so that what is drawn, what collides and
// what the navmesh is built from are the same surfaces. Faces are flat (one normal each) and wound
// counter-clockwise seen from outside: cross(b - a, c - a) points out of the solid.

#include <cstdint>
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/level/LevelDescription.h"
#include "engine/nav/NavGeometry.h"

namespace engine::level {

struct SolidTriangles {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;           // one per position
  std::vector<std::uint32_t> indices;  // three per triangle
  // Per position: how high up its solid it sits, 0 at the bottom to 1 at the top (for baked shading).
  std::vector<float> heights;
};

class LevelGeometry {
 public:
  static constexpr int kCylinderSides = 16;

  // Appends the solid's faces in its own frame (bounding-box centre at the origin, before the yaw).
  static void AppendLocal(const LevelSolid& solid, SolidTriangles& out);
  // Appends the solid's faces in world space.
  static void AppendWorld(const LevelSolid& solid, SolidTriangles& out);
  // The corners of the solid in its own frame (its convex hull).
  static std::vector<Vec3> LocalCorners(const LevelSolid& solid);
  // The navmesh input: every solid that collides and is navigable.
  static nav::NavGeometry NavInput(const LevelDescription& level);
  // Steepest walkable incline of a ramp in degrees (0 for other shapes).
  static float SlopeDegrees(const LevelSolid& solid);
};

}  // namespace engine::level
