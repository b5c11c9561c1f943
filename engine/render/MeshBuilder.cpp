/*
 * Generates vertices and indices for the built-in solids, centred on the origin. Box and plane are
 * assembled from flat quads; sphere, capsule and cylinder sweep a profile around Y, with two discs
 * closing the cylinder. For a triangle a, b, c the product (b - a) x (c - a) points out of the
 * solid, and the renderer's face culling relies on that.
 */
#include "engine/render/MeshBuilder.h"

#include <cmath>

#include "engine/core/Math.h"

namespace engine {

namespace {

// The corners go round the face in the order that makes (b - a) x (c - a) point along n. Faces
// share no vertices, because a shared corner could hold just one normal.
void AddQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (Vec3 p : {a, b, c, d}) m.vertices.push_back({p, n});
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// A lathe around Y: rings of (radius, y, normal radial part, normal y) profile points.
struct ProfilePoint {
  float radius, y, nr, ny;
};

// The profile must run from bottom to top, or the faces turn inside out. A profile point becomes a
// ring of segments + 1 vertices, the last repeating the first position so that s + 1 needs no
// wrap-around.
void Lathe(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (const ProfilePoint& p : profile) {
    for (int s = 0; s <= segments; ++s) {
      const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const float c = std::cos(a), sn = std::sin(a);
      m.vertices.push_back(
          {{p.radius * c, p.y, p.radius * sn}, Vec3{p.nr * c, p.ny, p.nr * sn}.Normalized()});
    }
  }
  const auto ring = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t r = 0; r + 1 < profile.size(); ++r) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      // With 16 segments a ring holds 17 vertices, so base 0, r = 1, s = 2 gives the cell 19, 20,
      // 36, 37.
      const std::uint32_t i0 = base + r * ring + s, i1 = i0 + 1, i2 = i0 + ring, i3 = i2 + 1;
      for (std::uint32_t i : {i0, i2, i1, i1, i2, i3}) m.indices.push_back(i);
    }
  }
}

// The rim gets vertices of its own, since the side's normals point outwards and the disc's along
// Y.
void Disc(MeshData& m, float y, float radius, float ny, int segments) {
  const auto centre = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back({{0, y, 0}, {0, ny, 0}});
  for (int s = 0; s <= segments; ++s) {
    const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)}, {0, ny, 0}});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    // Same turning sense as the lathe's outer faces, seen from the side the disc faces.
    if (ny > 0) {
      for (std::uint32_t i : {centre, centre + 2 + s, centre + 1 + s}) m.indices.push_back(i);
    } else {
      for (std::uint32_t i : {centre, centre + 1 + s, centre + 2 + s}) m.indices.push_back(i);
    }
  }
}

}  // namespace

MeshData MeshBuilder::Build(Shape shape, int segments) {
  // Fewer than three segments enclose no volume. The clamp is here alone; the shape functions use
  // the count they are given.
  if (segments < 3) segments = 3;
  switch (shape) {
    case Shape::Box:
      return Box();
    case Shape::Plane:
      return Plane();
    case Shape::Sphere:
      return Sphere(segments);
    case Shape::Capsule:
      return Capsule(segments);
    case Shape::Cylinder:
      return Cylinder(segments);
  }
  // Reached for a value that is none of the named shapes.
  return Box();
}

MeshData MeshBuilder::Box() {
  MeshData m;
  const float h = 0.5f;
  AddQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  AddQuad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
  AddQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
  AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
  AddQuad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
  AddQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
  return m;
}

MeshData MeshBuilder::Plane() {
  MeshData m;
  AddQuad(m, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
  return m;
}

MeshData MeshBuilder::Sphere(int segments) {
  std::vector<ProfilePoint> profile;
  // An even ring count puts a ring on the equator, so the sphere reaches its full radius.
  const int rings = (segments / 2 + 1) & ~1;
  for (int r = 0; r <= rings; ++r) {
    const float a = kPi * static_cast<float>(r) / static_cast<float>(rings) - kPi * 0.5f;
    profile.push_back({0.5f * std::cos(a), 0.5f * std::sin(a), std::cos(a), std::sin(a)});
  }
  MeshData m;
  Lathe(m, profile, segments);
  return m;
}

MeshData MeshBuilder::Capsule(int segments) {
  std::vector<ProfilePoint> profile;
  const int rings = segments / 4 + 1;
  for (int r = 0; r <= rings; ++r) {  // bottom cap, from the pole up to the equator
    const float a = kPi * 0.5f * static_cast<float>(r) / static_cast<float>(rings) - kPi * 0.5f;
    profile.push_back({0.5f * std::cos(a), -0.5f + 0.5f * std::sin(a), std::cos(a), std::sin(a)});
  }
  // The equator is emitted twice, at y = -0.5 and y = 0.5, both times with level normals; the
  // lathe joins the two rings into the straight side.
  for (int r = 0; r <= rings; ++r) {  // top cap, from the equator to the pole
    const float a = kPi * 0.5f * static_cast<float>(r) / static_cast<float>(rings);
    profile.push_back({0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a), std::cos(a), std::sin(a)});
  }
  MeshData m;
  Lathe(m, profile, segments);
  return m;
}

MeshData MeshBuilder::Cylinder(int segments) {
  MeshData m;
  // Both ends have purely radial normals, so the side shades as round and meets the discs in a
  // hard edge.
  Lathe(m, {{0.5f, -1.0f, 1, 0}, {0.5f, 1.0f, 1, 0}}, segments);
  Disc(m, 1.0f, 0.5f, 1.0f, segments);
  Disc(m, -1.0f, 0.5f, -1.0f, segments);
  return m;
}

}  // namespace engine
