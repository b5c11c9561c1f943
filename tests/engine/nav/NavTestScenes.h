#pragma once
// Geometry shared by the navigation tests: a 20 x 20 floor whose top is at y = 0, optionally split by a
// wall along z with a gap at the far end.

#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace engine::nav::test {

// The wall spans x in [-0.25, 0.25] and z in [-6, 10]; agents cross from one side to the other through
// z < -6 only.
inline NavGeometry FloorWithWall(bool wall = true) {
  NavGeometry g;
  g.AddBox({0, -0.1f, 0}, {10, 0.1f, 10});
  if (wall) g.AddBox({0, 1, 2}, {0.25f, 1, 8});
  return g;
}

inline std::vector<std::uint8_t> BuildBlob(const NavGeometry& geometry,
                                           const NavMeshSettings& settings = {}) {
  NavBuildResult result = NavMeshBuilder::Build(geometry, settings);
  EXPECT_TRUE(result.Ok()) << result.error;
  return result.blob;
}

inline const std::vector<std::uint8_t>& WallBlob() {
  static const std::vector<std::uint8_t> blob = BuildBlob(FloorWithWall(true));
  return blob;
}

inline const std::vector<std::uint8_t>& OpenBlob() {
  static const std::vector<std::uint8_t> blob = BuildBlob(FloorWithWall(false));
  return blob;
}

}  // namespace engine::nav::test
