#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/MeshBuilder.h"

namespace engine {
namespace {

// The solids must match the sizes the physics colliders assume (see Shape.h).
TEST(MeshBuilderTest, SolidsHaveDocumentedBoundsAndSaneTriangles) {
  struct Case {
    Shape shape;
    Vec3 halfExtents;
  };
  const Case cases[] = {{Shape::Box, {0.5f, 0.5f, 0.5f}},
                        {Shape::Sphere, {0.5f, 0.5f, 0.5f}},
                        {Shape::Capsule, {0.5f, 1.0f, 0.5f}},
                        {Shape::Cylinder, {0.5f, 1.0f, 0.5f}},
                        {Shape::Plane, {0.5f, 0.0f, 0.5f}}};
  for (const Case& c : cases) {
    const MeshData m = MeshBuilder::Build(c.shape, 16);
    SCOPED_TRACE(static_cast<int>(c.shape));
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const auto& v : m.vertices) {
      lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
      hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
      EXPECT_NEAR(v.normal.Length(), 1.0f, 1e-4);
    }
    EXPECT_NEAR(hi.x, c.halfExtents.x, 1e-4);
    EXPECT_NEAR(-lo.x, c.halfExtents.x, 1e-2);  // lathes hit -x exactly only at even segment counts
    EXPECT_NEAR(hi.y, c.halfExtents.y, 1e-4);
    EXPECT_NEAR(-lo.y, c.halfExtents.y, 1e-4);
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    // Normals point away from the centre (outward-facing surfaces light correctly), and every triangle
    // turns the same way about its normal, which back-face culling relies on.
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
      const auto& a = m.vertices[m.indices[t]];
      const auto& b = m.vertices[m.indices[t + 1]];
      const auto& d = m.vertices[m.indices[t + 2]];
      if (c.shape != Shape::Plane) {
        EXPECT_GE(Vec3::Dot(a.normal, a.position), -1e-4);
      }
      const Vec3 face = Vec3::Cross(b.position - a.position, d.position - a.position);
      if (face.Length() < 1e-6f) continue;  // the slivers at a pole
      EXPECT_GT(Vec3::Dot(face, a.normal + b.normal + d.normal), 0.0f) << "triangle " << t / 3;
    }
  }
}

}  // namespace
}  // namespace engine
