#pragma once
// StaticGpuMesh: a StaticMeshData uploaded into one vertex array (position 0, normal 1, colour 2), drawn
// whole in one call.

#include "engine/render/StaticMeshData.h"

namespace engine {

class StaticGpuMesh {
 public:
  explicit StaticGpuMesh(const StaticMeshData& data);
  ~StaticGpuMesh();
  StaticGpuMesh(const StaticGpuMesh&) = delete;
  StaticGpuMesh& operator=(const StaticGpuMesh&) = delete;

  void Draw() const;
  int IndexCount() const { return _count; }

 private:
  unsigned _vao = 0;
  unsigned _vbo = 0;
  unsigned _ebo = 0;
  int _count = 0;
};

}  // namespace engine
