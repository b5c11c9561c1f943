/*
 * Copies a mesh into GPU buffers once and records its vertex layout in a vertex array, so Draw
 * only has to bind that array and issue one indexed call. The CPU data may go after construction.
 */
#include "engine/render/StaticGpuMesh.h"

#include <epoxy/gl.h>

#include <cstddef>

namespace engine {

StaticGpuMesh::StaticGpuMesh(const StaticMeshData& data) : _count(static_cast<int>(data.indices.size())) {
  using Vertex = StaticMeshData::Vertex;
  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_vbo);
  glGenBuffers(1, &_ebo);
  // Bound before the buffers because the vertex array records the index buffer binding, and each
  // attribute pointer records the array buffer bound at that moment.
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  // Normalized, so the shader reads bytes as 0 to 1: 255 arrives as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
}

StaticGpuMesh::~StaticGpuMesh() {
  glDeleteBuffers(1, &_ebo);
  glDeleteBuffers(1, &_vbo);
  glDeleteVertexArrays(1, &_vao);
}

void StaticGpuMesh::Draw() const {
  glBindVertexArray(_vao);
  // The null pointer is offset 0 into the bound index buffer. An empty mesh has count 0 and draws
  // nothing.
  glDrawElements(GL_TRIANGLES, _count, GL_UNSIGNED_INT, nullptr);
}

}  // namespace engine
