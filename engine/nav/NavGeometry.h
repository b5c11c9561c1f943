#pragma once
// NavGeometry: static triangles the navmesh is built from, with helpers for the simple solids arenas use
// and a plain text form ("v x y z" and "f a b c" lines, 1-based like OBJ) for the build tool.

#include "engine/core/Vec3.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine::nav {

class NavGeometry {
 public:
  // Counter-clockwise seen from the walkable side (Recast treats the winding's normal as "up").
  void AddTriangle(Vec3 a, Vec3 b, Vec3 c);
  // An axis-aligned box rotated by `yawDegrees` about the vertical axis through its centre.
  void AddBox(Vec3 center, Vec3 halfExtents, float yawDegrees = 0.0f);
  // A wedge rising along +z (before the yaw) from `center.y - height/2` at the low end to the top at the
  // high end; `size` is (width x, height y, length z).
  void AddRamp(Vec3 center, Vec3 size, float yawDegrees = 0.0f);
  // A vertical cylinder as a prism with `sides` faces.
  void AddCylinder(Vec3 center, float radius, float height, int sides = 16);
  void Append(const NavGeometry& other);

  const std::vector<float>& Vertices() const { return _vertices; }  // x, y, z per vertex
  const std::vector<int>& Indices() const { return _indices; }      // three per triangle
  std::size_t VertexCount() const { return _vertices.size() / 3; }
  std::size_t TriangleCount() const { return _indices.size() / 3; }
  bool Empty() const { return _indices.empty(); }

  // Parses the text form. Blank lines and lines starting with '#' are skipped; "f" takes 1-based indices
  // (negative counts back from the last vertex, "7/1/2" keeps the part before the slash) and fans polygons
  // with more than three corners. Throws std::runtime_error naming the line on anything else.
  static NavGeometry FromText(std::string_view text);
  std::string ToText() const;

 private:
  int AddVertex(Vec3 v);
  void AddQuad(int a, int b, int c, int d);

  std::vector<float> _vertices;
  std::vector<int> _indices;
};

}  // namespace engine::nav
