#include <gtest/gtest.h>

#include <cmath>

#include "engine/level/LevelGeometry.h"

namespace engine::level {
namespace {

LevelSolid Solid(LevelShape shape, Vec3 position, Vec3 size, float yaw) {
  LevelSolid s;
  s.shape = shape;
  s.position = position;
  s.size = size;
  s.yaw = yaw;
  s.material = "M";
  return s;
}

// Every triangle winds counter-clockwise seen from outside, agrees with its stored normal and lies on the
// surface of the solid's bounds; the solid is closed (its outward areas sum to zero).
TEST(LevelGeometryTest, FacesWindOutwardAndCloseTheSolid) {
  const LevelSolid solids[] = {
      Solid(LevelShape::Box, {1, 2, 3}, {2, 1, 4}, 30),
      Solid(LevelShape::Ramp, {-2, 0.75f, 5}, {4, 1.5f, 6}, -90),
      Solid(LevelShape::Cylinder, {0, 1, 0}, {2, 2, 2}, 0),
  };
  for (const LevelSolid& solid : solids) {
    SCOPED_TRACE(std::string(LevelShapeName(solid.shape)));
    SolidTriangles t;
    LevelGeometry::AppendWorld(solid, t);
    ASSERT_FALSE(t.indices.empty());
    ASSERT_EQ(t.positions.size(), t.normals.size());
    ASSERT_EQ(t.positions.size(), t.heights.size());
    Vec3 areaSum;
    for (std::size_t i = 0; i < t.indices.size(); i += 3) {
      const Vec3 a = t.positions[t.indices[i]], b = t.positions[t.indices[i + 1]],
                 c = t.positions[t.indices[i + 2]];
      const Vec3 cross = Vec3::Cross(b - a, c - a);
      ASSERT_GT(cross.Length(), 1e-6f) << "degenerate triangle";
      EXPECT_GT(Vec3::Dot(cross.Normalized(), t.normals[t.indices[i]]), 0.999f);
      areaSum = areaSum + cross;
    }
    EXPECT_LT(areaSum.Length(), 1e-3f) << "the faces close the solid";
    // Outward: the centroid of the solid's corners lies behind every face.
    Vec3 centre;
    for (Vec3 p : t.positions) centre = centre + p;
    centre = centre * (1.0f / static_cast<float>(t.positions.size()));
    for (std::size_t i = 0; i < t.indices.size(); i += 3) {
      const Vec3 a = t.positions[t.indices[i]];
      EXPECT_GE(Vec3::Dot(a - centre, t.normals[t.indices[i]]), -1e-4f);
    }
  }
}

TEST(LevelGeometryTest, RampRisesAlongItsYawedForward) {
  // Yaw -90 turns +z towards -x: the high end of this ramp is its west edge.
  const LevelSolid ramp = Solid(LevelShape::Ramp, {0, 1, 0}, {2, 2, 4}, -90);
  SolidTriangles t;
  LevelGeometry::AppendWorld(ramp, t);
  float highX = 0, lowX = 0;
  for (Vec3 p : t.positions) {
    if (std::abs(p.y - 2) < 1e-4f) highX = p.x;
    if (std::abs(p.y) < 1e-4f && std::abs(p.x) > 1.9f) lowX = std::max(lowX, p.x);
  }
  EXPECT_NEAR(highX, -2, 1e-4f);
  EXPECT_NEAR(lowX, 2, 1e-4f);
  EXPECT_NEAR(LevelGeometry::SlopeDegrees(ramp), std::atan2(2.0f, 4.0f) * 57.29578f, 1e-3f);
  EXPECT_EQ(LevelGeometry::LocalCorners(ramp).size(), 6u);
}

TEST(LevelGeometryTest, NavInputTakesOnlyWalkableCollidingSolids) {
  LevelDescription level;
  level.materials["M"] = Color::White();
  level.solids.push_back(Solid(LevelShape::Box, {0, -0.5f, 0}, {10, 1, 10}, 0));
  LevelSolid paint = Solid(LevelShape::Box, {0, 0.01f, 0}, {2, 0.02f, 2}, 0);
  paint.collide = false;
  level.solids.push_back(paint);
  LevelSolid pit = Solid(LevelShape::Box, {5, -2, 0}, {2, 1, 2}, 0);
  pit.navigable = false;
  level.solids.push_back(pit);
  const nav::NavGeometry geometry = LevelGeometry::NavInput(level);
  EXPECT_EQ(geometry.TriangleCount(), 12u) << "the floor box only";
}

}  // namespace
}  // namespace engine::level
