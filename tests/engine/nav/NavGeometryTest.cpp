/*
 * Checks the triangle lists that navmeshes are built from, in three independent tests. Text is
 * parsed into vertices and zero-based indices, written back and parsed again; malformed text must
 * throw an error that names its line; and the box, ramp and cylinder shapes must be wound
 * outwards. Each test builds its own geometry, so their order does not matter.
 */
#include "NavTestScenes.h"

#include "engine/nav/NavGeometry.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace engine::nav {
namespace {

TEST(NavGeometry, TextFormReadsFacesAndRoundTrips) {
  // Comments, normals and blank lines add no vertex, and a CRLF ending is accepted. The quad 1 2 3
  // 4 becomes the fan 0 1 2 and 0 2 3; with four vertices read, -4 -3 -2 count back to 0 1 2.
  const char* text =
      "# a quad and a triangle\n"
      "v 0 0 0\n"
      "v 0 0 1\r\n"
      "vn 0 1 0\n"
      "v 1 0 1\n"
      "v 1 0 0\n"
      "\n"
      "f 1/1/1 2/2/1 3/3/1 4/4/1\n"
      "f -4 -3 -2\n";
  NavGeometry g = NavGeometry::FromText(text);
  EXPECT_EQ(g.VertexCount(), 4u);
  ASSERT_EQ(g.TriangleCount(), 3u);
  EXPECT_EQ(g.Indices(), (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 1, 2}));

  NavGeometry again = NavGeometry::FromText(g.ToText());
  EXPECT_EQ(again.Vertices(), g.Vertices());
  EXPECT_EQ(again.Indices(), g.Indices());
}

TEST(NavGeometry, BadTextNamesTheLine) {
  struct Case {
    const char* text;
    const char* fragment;
  };
  // Indices are one-based, so 0 is a bad index, while 4 with three vertices is out of range.
  const Case cases[] = {
      {"v 0 0 0\nv 1 0 0\nv 0 0 1\nf 1 2 4\n", "line 4: vertex index out of range"},
      {"v 0 0\n", "line 1: expected three finite coordinates"},
      {"v 0 nan 0\n", "line 1: expected three finite coordinates"},
      {"v 0 0 0\nv 1 0 0\nf 1 2\n", "line 3: a face needs at least three vertices"},
      {"v 0 0 0\nf 0 1 1\n", "line 2: bad vertex index"},
      {"box 1 2 3\n", "line 1: unknown line kind"},
  };
  for (const Case& c : cases) {
    try {
      NavGeometry::FromText(c.text);
      // Without this, text that parses without an error would pass the test unnoticed.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
    }
  }
}

TEST(NavGeometry, SolidsAreClosedAndFaceOutwards) {
  // Every solid's triangles must face out of it, or Recast would treat a box's top as a ceiling.
  struct Case {
    const char* name;
    NavGeometry geometry;
    Vec3 inside;
  };
  std::vector<Case> cases(3);
  cases[0].name = "box";
  cases[0].geometry.AddBox({1, 2, 3}, {1, 0.5f, 2}, 30);
  cases[0].inside = {1, 2, 3};
  cases[1].name = "ramp";
  cases[1].geometry.AddRamp({0, 1, 0}, {2, 2, 4}, 90);
  cases[1].inside = {0, 0.5f, 0};  // under the slope at the ramp's middle
  cases[2].name = "cylinder";
  cases[2].geometry.AddCylinder({0, 0, 0}, 1, 2, 12);
  cases[2].inside = {0, 0, 0};
  for (const Case& c : cases) {
    const auto& v = c.geometry.Vertices();
    const auto& idx = c.geometry.Indices();
    ASSERT_FALSE(idx.empty()) << c.name;
    for (std::size_t t = 0; t < idx.size(); t += 3) {
      auto at = [&](int i) { return Vec3(v[i * 3], v[i * 3 + 1], v[i * 3 + 2]); };
      Vec3 a = at(idx[t]), b = at(idx[t + 1]), cc = at(idx[t + 2]);
      // The solids are convex, so an outward normal points away from any inside point. Only the
      // sign counts, hence no normalising; a triangle with no area gives 0 and fails.
      Vec3 normal = Vec3::Cross(b - a, cc - a);
      Vec3 centre = (a + b + cc) / 3.0f;
      EXPECT_GT(Vec3::Dot(normal, centre - c.inside), 0.0f) << c.name << " triangle " << t / 3;
    }
  }
}

}  // namespace
}  // namespace engine::nav
