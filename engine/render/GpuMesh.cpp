/*
 * Uploads indexed triangles once and draws many copies of them, with per-instance data from a
 * buffer owned elsewhere. The constructor records the mesh's own attributes in a vertex array and
 * UseInstanceBuffer adds the per-instance ones, after which DrawInstanced has to bind just that
 * array. A current GL context is needed throughout, also for destruction.
 */
#include "engine/render/GpuMesh.h"

#include <epoxy/gl.h>

#include <cstddef>

namespace engine {

GpuMesh::GpuMesh(const MeshData& data) : _count(static_cast<int>(data.indices.size())) {
  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_vbo);
  glGenBuffers(1, &_ebo);
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshData::Vertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  // The vertex array remembers the element buffer, so this bind must happen while _vao is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex),
                        reinterpret_cast<void*>(offsetof(MeshData::Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex),
                        reinterpret_cast<void*>(offsetof(MeshData::Vertex, normal)));
  glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
  glDeleteBuffers(1, &_ebo);
  glDeleteBuffers(1, &_vbo);
  glDeleteVertexArrays(1, &_vao);
}

void GpuMesh::UseInstanceBuffer(unsigned buffer) {
  glBindVertexArray(_vao);
  // The attribute pointers capture this buffer's name, not its contents, so later refills need no
  // second call.
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const auto stride = static_cast<GLsizei>(sizeof(SolidInstance));
  auto attribute = [&](GLuint location, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    // Divisor 1 advances the attribute once per instance instead of once per vertex.
    glVertexAttribDivisor(location, 1);
  };
  // A matrix takes one location per column: the model fills 2 to 5, the normal matrix 6 to 8.
  // Normal column 2 starts at byte 64 + 2 * 12 = 88.
  for (GLuint c = 0; c < 4; ++c) attribute(2 + c, 4, offsetof(SolidInstance, model) + c * 4 * sizeof(float));
  for (GLuint c = 0; c < 3; ++c) attribute(6 + c, 3, offsetof(SolidInstance, normal) + c * 3 * sizeof(float));
  attribute(9, 4, offsetof(SolidInstance, color));
  glBindVertexArray(0);
}

// The instance buffer must already hold `count` records. The vertex array stays bound afterwards.
void GpuMesh::DrawInstanced(int count) const {
  glBindVertexArray(_vao);
  glDrawElementsInstanced(GL_TRIANGLES, _count, GL_UNSIGNED_INT, nullptr, count);
}

}  // namespace engine
