#pragma once
// GpuMesh: a MeshData uploaded into a vertex array (position at location 0, normal at location 1).

#include "engine/render/MeshData.h"

namespace engine {

class GpuMesh {
 public:
  explicit GpuMesh(const MeshData& data);
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  void Draw() const;
  int IndexCount() const { return _count; }

 private:
  unsigned _vao = 0;
  unsigned _vbo = 0;
  unsigned _ebo = 0;
  int _count = 0;
};

}  // namespace engine
