/*
 * Collects triangles in two flat arrays, three floats per vertex and three indices per triangle.
 * The solids compute their corners around a centre, and each face is checked against a known
 * outward direction and flipped if it winds the wrong way. The text reader and writer work on the
 * same arrays, with indices shifted between 1-based in text and 0-based in memory. Data is only
 * ever appended, so an index stays valid once handed out.
 */
#include "engine/nav/NavGeometry.h"

#include "engine/core/Quat.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace engine::nav {

namespace {

// Orders a triangle so that its winding normal points along `outward`.
void Orient(int& b, int& c, Vec3 pa, Vec3 pb, Vec3 pc, Vec3 outward) {
  // Swapping two corners reverses the winding. Only the sign of the dot product is used, so
  // `outward` need not have unit length, and a triangle without area keeps its order.
  if (Vec3::Dot(Vec3::Cross(pb - pa, pc - pa), outward) < 0.0f) std::swap(b, c);
}

// Dropping '\r' as well lets text with Windows line ends parse like any other. The result is a
// view into the caller's text, not a copy.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Cuts the next word off the front of `s`. An empty result means the line is used up, which ends
// the corner loop in FromText.
std::string_view NextWord(std::string_view& s) {
  s = Trim(s);
  std::size_t end = s.find_first_of(" \t");
  std::string_view word = s.substr(0, end);
  s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
  return word;
}

template <class T>
bool ParseNumber(std::string_view word, T& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  // The whole word has to be consumed, so "1.5x" is refused instead of being read as 1.5.
  return ec == std::errc{} && ptr == end;
}

}  // namespace

int NavGeometry::AddVertex(Vec3 v) {
  _vertices.insert(_vertices.end(), {v.x, v.y, v.z});
  // The count already includes the new vertex, so the last index is one less.
  return static_cast<int>(VertexCount() - 1);
}

// Takes the winding as given, unlike the solids below, and adds three new vertices even where
// neighbours share a corner.
void NavGeometry::AddTriangle(Vec3 a, Vec3 b, Vec3 c) {
  int ia = AddVertex(a);
  int ib = AddVertex(b);
  int ic = AddVertex(c);
  _indices.insert(_indices.end(), {ia, ib, ic});
}

// Splits along the diagonal from a to c; both halves keep the winding of a, b, c, d.
void NavGeometry::AddQuad(int a, int b, int c, int d) {
  _indices.insert(_indices.end(), {a, b, c, a, c, d});
}

void NavGeometry::AddBox(Vec3 center, Vec3 h, float yawDegrees) {
  Quat yaw = Quat::AngleAxis(yawDegrees, Vec3::Up());
  int base = static_cast<int>(VertexCount());
  // Corner i has x from bit 0, y from bit 1, z from bit 2.
  for (int i = 0; i < 8; ++i) {
    // Corner 5 is binary 101, so it lies at +x, -y, +z.
    Vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    AddVertex(center + yaw * local);
  }
  // Each face listed counter-clockwise seen from outside (normals +y, -y, +x, -x, +z, -z before the yaw).
  static constexpr int kFaces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {1, 3, 7, 5},
                                       {0, 4, 6, 2}, {4, 5, 7, 6}, {0, 2, 3, 1}};
  static const Vec3 kNormals[6] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int f = 0; f < 6; ++f) {
    int a = base + kFaces[f][0], b = base + kFaces[f][1], c = base + kFaces[f][2], d = base + kFaces[f][3];
    auto at = [&](int i) { return Vec3(_vertices[i * 3], _vertices[i * 3 + 1], _vertices[i * 3 + 2]); };
    Vec3 outward = yaw * kNormals[f];
    int b1 = b, c1 = c;
    Orient(b1, c1, at(a), at(b), at(c), outward);
    // The indices of a face all differ, so a changed b1 means that Orient swapped. The quad is
    // then added as a, d, c, b, which reverses both of its triangles and keeps the same diagonal.
    if (b1 == b) {
      AddQuad(a, b, c, d);
    } else {
      AddQuad(a, d, c, b);
    }
  }
}

void NavGeometry::AddRamp(Vec3 center, Vec3 size, float yawDegrees) {
  Quat yaw = Quat::AngleAxis(yawDegrees, Vec3::Up());
  float hx = size.x * 0.5f, hy = size.y * 0.5f, hz = size.z * 0.5f;
  auto place = [&](float x, float y, float z) { return center + yaw * Vec3(x, y, z); };
  Vec3 lowLeft = place(-hx, -hy, -hz), lowRight = place(hx, -hy, -hz);
  Vec3 backLeft = place(-hx, -hy, hz), backRight = place(hx, -hy, hz);
  Vec3 topLeft = place(-hx, hy, hz), topRight = place(hx, hy, hz);
  auto tri = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 outward) {
    int ia = AddVertex(a), ib = AddVertex(b), ic = AddVertex(c);
    Orient(ib, ic, a, b, c, outward);
    _indices.insert(_indices.end(), {ia, ib, ic});
  };
  // At right angles to the slope, which rises by size.y over size.z: for height 1 and length 4 the
  // normal (0, 4, -1) and the slope direction (0, 1, 4) have a dot product of 0.
  Vec3 slopeNormal = yaw * Vec3(0.0f, size.z, -size.y);
  tri(lowLeft, lowRight, topRight, slopeNormal);
  tri(lowLeft, topRight, topLeft, slopeNormal);
  tri(lowLeft, backLeft, backRight, -Vec3::Up());
  tri(lowLeft, backRight, lowRight, -Vec3::Up());
  Vec3 back = yaw * Vec3::Forward();
  tri(backLeft, topLeft, topRight, back);
  tri(backLeft, topRight, backRight, back);
  tri(lowLeft, topLeft, backLeft, yaw * -Vec3::Right());
  tri(lowRight, backRight, topRight, yaw * Vec3::Right());
}

void NavGeometry::AddCylinder(Vec3 center, float radius, float height, int sides) {
  // Fewer than three sides would enclose no volume.
  if (sides < 3) sides = 3;
  float hy = height * 0.5f;
  Vec3 top = center + Vec3(0, hy, 0), bottom = center - Vec3(0, hy, 0);
  for (int i = 0; i < sides; ++i) {
    float a0 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(sides);
    float a1 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i + 1) / static_cast<float>(sides);
    Vec3 d0(std::cos(a0) * radius, 0, std::sin(a0) * radius);
    Vec3 d1(std::cos(a1) * radius, 0, std::sin(a1) * radius);
    // The midpoint of the two rim directions points straight out of the flat side between them.
    // With 4 sides, the first runs from 0 to 90 degrees and faces 45.
    Vec3 outward = (d0 + d1) * 0.5f;
    auto tri = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 normal) {
      int ia = AddVertex(a), ib = AddVertex(b), ic = AddVertex(c);
      Orient(ib, ic, a, b, c, normal);
      _indices.insert(_indices.end(), {ia, ib, ic});
    };
    tri(bottom + d0, bottom + d1, top + d1, outward);
    tri(bottom + d0, top + d1, top + d0, outward);
    // Each side also adds one wedge of the top and one of the bottom cap, so a side makes 4
    // triangles and the default 16 sides make 64.
    tri(top, top + d0, top + d1, Vec3::Up());
    tri(bottom, bottom + d0, bottom + d1, -Vec3::Up());
  }
}

void NavGeometry::Append(const NavGeometry& other) {
  // Taken before the copy, since it is the shift for the incoming indices: with 8 vertices here,
  // the other's index 0 becomes 8.
  int base = static_cast<int>(VertexCount());
  _vertices.insert(_vertices.end(), other._vertices.begin(), other._vertices.end());
  for (int index : other._indices) _indices.push_back(base + index);
}

NavGeometry NavGeometry::FromText(std::string_view text) {
  NavGeometry geometry;
  int lineNumber = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    auto fail = [&](std::string_view why) {
      throw std::runtime_error(fmt::format("line {}: {} in \"{}\"", lineNumber, why, line));
    };
    std::string_view rest = line;
    std::string_view kind = NextWord(rest);
    if (kind == "v") {
      float xyz[3];
      for (float& value : xyz) {
        std::string_view word = NextWord(rest);
        if (!ParseNumber(word, value) || !std::isfinite(value)) fail("expected three finite coordinates");
      }
      geometry.AddVertex({xyz[0], xyz[1], xyz[2]});
      continue;
    }
    if (kind != "f") {
      // Normals, texture coordinates, groups and materials do not shape the walkable surface.
      if (kind == "vn" || kind == "vt" || kind == "o" || kind == "g" || kind == "s" || kind == "usemtl" ||
          kind == "mtllib")
        continue;
      fail("unknown line kind");
    }
    std::vector<int> corners;
    for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
      int index = 0;
      // Zero is refused because counting starts at 1 forwards and at -1 backwards.
      if (!ParseNumber(word.substr(0, word.find('/')), index) || index == 0) fail("bad vertex index");
      int count = static_cast<int>(geometry.VertexCount());
      // With 4 vertices read so far, 1 becomes 0 and -1 becomes 3. The count is the one at this
      // line, so a face can only use vertices listed above it.
      int resolved = index > 0 ? index - 1 : count + index;
      if (resolved < 0 || resolved >= count) fail("vertex index out of range");
      corners.push_back(resolved);
    }
    if (corners.size() < 3) fail("a face needs at least three vertices");
    // Corners 0, 1, 2, 3 become the triangles 0, 1, 2 and 0, 2, 3, which keep the winding of the
    // face.
    for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
      geometry._indices.insert(geometry._indices.end(), {corners[0], corners[i], corners[i + 1]});
    }
  }
  return geometry;
}

std::string NavGeometry::ToText() const {
  std::string out = fmt::format("# {} vertices, {} triangles\n", VertexCount(), TriangleCount());
  for (std::size_t i = 0; i < VertexCount(); ++i) {
    // By default fmt writes the shortest digits that read back as the same float, so finite
    // coordinates survive a round trip through FromText.
    out += fmt::format("v {} {} {}\n", _vertices[i * 3], _vertices[i * 3 + 1], _vertices[i * 3 + 2]);
  }
  for (std::size_t i = 0; i < TriangleCount(); ++i) {
    out += fmt::format("f {} {} {}\n", _indices[i * 3] + 1, _indices[i * 3 + 1] + 1, _indices[i * 3 + 2] + 1);
  }
  return out;
}

}  // namespace engine::nav
