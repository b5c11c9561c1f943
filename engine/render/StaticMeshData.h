#pragma once
// StaticMeshData: a merged mesh of static geometry on the CPU: position, normal and colour per vertex, so a
// whole arena of differently coloured solids is one buffer and one draw.

#include <cstdint>
#include <vector>

#include "engine/core/Vec3.h"

namespace engine {

struct StaticMeshData {
  struct Vertex {
    Vec3 position;
    Vec3 normal;
    std::uint8_t color[4];  // RGBA, 0..255
  };
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle
};

}  // namespace engine
