#pragma once
// MeshData: triangles on the CPU, each vertex a position and a unit normal.

#include <cstdint>
#include <vector>

#include "engine/core/Vec3.h"

namespace engine {

struct MeshData {
  struct Vertex {
    Vec3 position;
    Vec3 normal;
  };
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle
};

}  // namespace engine
