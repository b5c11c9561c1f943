#pragma once
// GpuMesh: a MeshData uploaded into a vertex array (position at location 0, normal at location 1), drawn
// once per instance from an instance buffer (see SolidInstance).

#include "engine/render/MeshData.h"

namespace engine {

// One solid's data for the instanced draw: model matrix, normal matrix (3x3) and final colour.
struct SolidInstance {
  float model[16];
  float normal[9];
  float color[4];
};

class GpuMesh {
 public:
  explicit GpuMesh(const MeshData& data);
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  // Points the per-instance attributes (locations 2..9) at `buffer`, which holds SolidInstance records.
  void UseInstanceBuffer(unsigned buffer);
  void DrawInstanced(int count) const;
  int IndexCount() const { return _count; }

 private:
  unsigned _vao = 0;
  unsigned _vbo = 0;
  unsigned _ebo = 0;
  int _count = 0;
};

}  // namespace engine
