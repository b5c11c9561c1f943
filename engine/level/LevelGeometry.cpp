/*
 * Builds the surfaces of level solids as flat-shaded triangles. A solid is first laid out around
 * its own centre, face by face, by the helper for its shape, and each face goes through AddFace,
 * which settles winding, normal, height and indices. AppendWorld then turns and moves only what
 * was just appended, and NavInput hands the resulting world triangles to the navmesh geometry.
 * LocalCorners uses the same half extents and rim points, so the hull matches the triangles.
 */
#include "engine/level/LevelGeometry.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "engine/core/Math.h"
#include "engine/core/Quat.h"

namespace engine::level {

namespace {

// A convex polygon given corner by corner; it is wound to face `outward` and fanned into triangles.
void AddFace(SolidTriangles& out, std::initializer_list<Vec3> corners, Vec3 outward, float bottom,
             float height) {
  // Needs at least three corners, the first three not in one line: they alone decide the winding.
  std::vector<Vec3> points(corners);
  const Vec3 winding = Vec3::Cross(points[1] - points[0], points[2] - points[0]);
  // Keeping the first corner and reversing the rest flips the winding without changing the
  // outline: a, b, c, d becomes a, d, c, b. The cylinder's top cap, for one, arrives wound
  // downwards and is turned here.
  if (Vec3::Dot(winding, outward) < 0.0f) std::reverse(points.begin() + 1, points.end());
  const Vec3 normal = outward.Normalized();
  // Taken before the corners are pushed, so the indices stay right when `out` already holds other
  // faces.
  const auto base = static_cast<std::uint32_t>(out.positions.size());
  for (Vec3 p : points) {
    out.positions.push_back(p);
    // Corners are repeated for each face rather than shared, which keeps edges hard: a box corner
    // is stored three times with three normals.
    out.normals.push_back(normal);
    // With a height of 4 the bottom is -2, so a corner at y = 1 gets 3 / 4 = 0.75. A flat solid
    // gets 0 instead of a division by zero.
    out.heights.push_back(height > 0 ? (p.y - bottom) / height : 0.0f);
  }
  // Four corners give (0, 1, 2) and (0, 2, 3), offset by `base`.
  for (std::uint32_t i = 1; i + 1 < points.size(); ++i) {
    out.indices.insert(out.indices.end(), {base, base + i, base + i + 1});
  }
}

void AddBox(SolidTriangles& out, Vec3 h) {
  const float bottom = -h.y, height = 2 * h.y;
  AddFace(out, {{-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}}, {0, 1, 0}, bottom,
          height);
  AddFace(out, {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}}, {0, -1, 0},
          bottom, height);
  AddFace(out, {{h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}}, {1, 0, 0}, bottom,
          height);
  AddFace(out, {{-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}}, {-1, 0, 0},
          bottom, height);
  AddFace(out, {{-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}}, {0, 0, 1}, bottom,
          height);
  AddFace(out, {{-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}}, {0, 0, -1},
          bottom, height);
}

void AddRamp(SolidTriangles& out, Vec3 h) {
  const float bottom = -h.y, height = 2 * h.y;
  // Bottom, the tall back end at +z, the slope from the low front edge to the top back edge, two sides.
  AddFace(out, {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}}, {0, -1, 0},
          bottom, height);
  AddFace(out, {{-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}}, {0, 0, 1}, bottom,
          height);
  // The slope runs along (0, h.y, h.z), and (0, h.z, -h.y) is perpendicular to it, facing up and
  // towards the low end. For height 2 and length 4 that is (0, 2, -1), which AddFace normalizes.
  AddFace(out, {{-h.x, -h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, -h.y, -h.z}}, {0, h.z, -h.y},
          bottom, height);
  AddFace(out, {{h.x, -h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}}, {1, 0, 0}, bottom, height);
  AddFace(out, {{-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}}, {-1, 0, 0}, bottom, height);
}

Vec3 RimPoint(int i, int sides, float radius, float y) {
  // Point 0 lies on +x; with 16 sides each step is 22.5 degrees, so point 4 lies on +z.
  const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(sides);
  return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

void AddCylinder(SolidTriangles& out, float radius, float halfHeight, int sides) {
  const float bottom = -halfHeight, height = 2 * halfHeight;
  std::vector<Vec3> top, low;
  for (int i = 0; i < sides; ++i) {
    top.push_back(RimPoint(i, sides, radius, halfHeight));
    low.push_back(RimPoint(i, sides, radius, -halfHeight));
  }
  // Caps as fans around their centres, so every triangle stays well shaped.
  for (int i = 0; i < sides; ++i) {
    // Wraps the last side back to point 0, closing the ring.
    const int j = (i + 1) % sides;
    AddFace(out, {{0, halfHeight, 0}, top[i], top[j]}, {0, 1, 0}, bottom, height);
    AddFace(out, {{0, -halfHeight, 0}, low[j], low[i]}, {0, -1, 0}, bottom, height);
    // The middle of the rim edge points straight out from the axis through this side; its y is
    // dropped to keep the normal horizontal.
    const Vec3 mid = (top[i] + top[j]) * 0.5f;
    AddFace(out, {low[i], low[j], top[j], top[i]}, {mid.x, 0, mid.z}, bottom, height);
  }
}

}  // namespace

void LevelGeometry::AppendLocal(const LevelSolid& solid, SolidTriangles& out) {
  const Vec3 h = solid.size * 0.5f;
  switch (solid.shape) {
    case LevelShape::Box:
      AddBox(out, h);
      break;
    case LevelShape::Ramp:
      AddRamp(out, h);
      break;
    case LevelShape::Cylinder:
      // Only size.x sets the radius; size.z plays no part for a cylinder.
      AddCylinder(out, h.x, h.y, kCylinderSides);
      break;
  }
}

void LevelGeometry::AppendWorld(const LevelSolid& solid, SolidTriangles& out) {
  // Earlier solids in `out` are already in world space and must not be moved again.
  const std::size_t first = out.positions.size();
  AppendLocal(solid, out);
  const Quat yaw = Quat::AngleAxis(solid.yaw, Vec3::Up());
  for (std::size_t i = first; i < out.positions.size(); ++i) {
    // Rotating before adding the position turns the solid about its own centre. Heights need no
    // update, since yaw leaves y alone.
    out.positions[i] = solid.position + yaw * out.positions[i];
    out.normals[i] = yaw * out.normals[i];
  }
}

std::vector<Vec3> LevelGeometry::LocalCorners(const LevelSolid& solid) {
  const Vec3 h = solid.size * 0.5f;
  switch (solid.shape) {
    case LevelShape::Box:
      return {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z},
              {-h.x, h.y, -h.z},  {h.x, h.y, -h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
    case LevelShape::Ramp:
      return {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z},
              {-h.x, -h.y, h.z},  {h.x, h.y, h.z},   {-h.x, h.y, h.z}};
    case LevelShape::Cylinder: {
      std::vector<Vec3> corners;
      for (int i = 0; i < kCylinderSides; ++i) {
        corners.push_back(RimPoint(i, kCylinderSides, h.x, h.y));
        // Top and bottom points alternate, 32 corners for 16 sides.
        corners.push_back(RimPoint(i, kCylinderSides, h.x, -h.y));
      }
      return corners;
    }
  }
  return {};
}

nav::NavGeometry LevelGeometry::NavInput(const LevelDescription& level) {
  nav::NavGeometry geometry;
  SolidTriangles triangles;
  for (const LevelSolid& solid : level.solids) {
    if (!solid.collide || !solid.navigable) continue;
    // Emptied for each solid, or the loop below would add the earlier solids' triangles again.
    triangles = {};
    AppendWorld(solid, triangles);
    for (std::size_t i = 0; i + 2 < triangles.indices.size(); i += 3) {
      geometry.AddTriangle(triangles.positions[triangles.indices[i]],
                           triangles.positions[triangles.indices[i + 1]],
                           triangles.positions[triangles.indices[i + 2]]);
    }
  }
  return geometry;
}

float LevelGeometry::SlopeDegrees(const LevelSolid& solid) {
  if (solid.shape != LevelShape::Ramp) return 0.0f;
  // Rise over run along z: height 3 over length 3 gives 45 degrees.
  return std::atan2(solid.size.y, solid.size.z) * kRadToDeg;
}

}  // namespace engine::level
