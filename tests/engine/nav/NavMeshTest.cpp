/*
 * Takes navmeshes through their whole life: geometry is built into a blob, the blob is loaded into
 * a mesh, and the mesh answers nearest-point queries, directly or through Navigation. The blob is
 * also passed through a file and through the command line tool. Damaged blobs and unusable
 * geometry must be refused with a message that contains the expected fragment. Most cases start
 * from the shared wall blob, which is built once and only copied, so an edit in one case cannot
 * reach another.
 */
#include "NavTestScenes.h"

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBlob.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/Navigation.h"

#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <unistd.h>

namespace engine::nav {
namespace {

using test::WallBlob;

// The check here is not fatal, because gtest's ASSERT macros cannot be used in a function that
// returns a value. Callers must therefore assert that the result is not null before they use it.
std::unique_ptr<NavMesh> LoadOrFail(const std::vector<std::uint8_t>& blob) {
  std::string error;
  auto mesh = NavMesh::Load(blob, error);
  EXPECT_NE(mesh, nullptr) << error;
  return mesh;
}

TEST(NavMesh, NearestPointWithAndWithoutALimit) {
  auto mesh = LoadOrFail(WallBlob());
  ASSERT_NE(mesh, nullptr);
  // The walkable floor keeps the agent radius (0.5, rounded up to whole cells) and one more cell from the
  // floor's edges, which ends at 9.2, and ends 1.0 from the wall's middle.
  struct Case {
    const char* name;
    Vec3 query;
    std::optional<float> limit;
    std::optional<Vec3> expected;  // x and z exact to a cell, y near the floor top
  };
  // The limits sit on either side of the real distances. From x = 40 to 9.2 is 30.8, so 31 finds
  // the edge and 5 does not. Off the corner the gap is 0.6 on each axis but about 0.85 along the
  // diagonal, so 0.75 fails and 0.95 succeeds. Inside the wall, x = 0.1 is 0.9 from the floor at
  // 1.0 and 1.1 from the floor at -1.0, so the positive side wins.
  const Case cases[] = {
      {"above the floor", {3, 1.5f, 3}, std::nullopt, Vec3{3, 0, 3}},
      {"above the floor, within the limit", {3, 1.5f, 3}, 2.0f, Vec3{3, 0, 3}},
      {"above the floor, beyond the limit", {3, 1.5f, 3}, 1.0f, std::nullopt},
      {"far off the side, unlimited", {40, 0, 3}, std::nullopt, Vec3{9.2f, 0, 3}},
      {"far off the side, short limit", {40, 0, 3}, 5.0f, std::nullopt},
      {"far off the side, long limit", {40, 0, 3}, 31.0f, Vec3{9.2f, 0, 3}},
      // The box around the point reaches the mesh, the sphere of the limit does not.
      {"off the corner, limit under the diagonal", {9.8f, 0, 9.8f}, 0.75f, std::nullopt},
      {"off the corner, limit over the diagonal", {9.8f, 0, 9.8f}, 0.95f, Vec3{9.2f, 0, 9.2f}},
      {"inside the wall", {0.1f, 1, 3}, std::nullopt, Vec3{1.0f, 0, 3}},
      {"far below", {-3, -50, -3}, std::nullopt, Vec3{-3, 0, -3}},
  };
  for (const Case& c : cases) {
    std::optional<Vec3> got = c.limit ? mesh->NearestPoint(c.query, *c.limit) : mesh->NearestPoint(c.query);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
    if (!got) continue;
    EXPECT_NEAR(got->x, c.expected->x, 0.25f) << c.name;
    EXPECT_NEAR(got->z, c.expected->z, 0.25f) << c.name;
    EXPECT_NEAR(got->y, c.expected->y, 0.25f) << c.name;
    if (c.limit) {
      // The limit is a full 3D distance and is checked without a tolerance, unlike the position
      // above.
      EXPECT_LE(Vec3::Distance(*got, c.query), *c.limit) << c.name;
    }
  }
}

TEST(NavMesh, NavigationWithoutAMeshFindsNothing) {
  // No file has been loaded, so both overloads must return an empty result.
  Navigation navigation;
  EXPECT_FALSE(navigation.NearestPoint({0, 0, 0}).has_value());
  EXPECT_FALSE(navigation.NearestPoint({0, 0, 0}, 100).has_value());
}

TEST(NavMeshBlob, RoundTripKeepsTheMeshAndItsAgent) {
  // Values picked for this test, so that a loader which fell back to its own settings would be
  // noticed.
  NavMeshSettings settings;
  settings.agentRadius = 0.7f;
  settings.agentHeight = 1.8f;
  settings.agentMaxClimb = 0.3f;
  std::vector<std::uint8_t> blob = test::BuildBlob(test::FloorWithWall(), settings);
  auto mesh = LoadOrFail(blob);
  ASSERT_NE(mesh, nullptr);
  EXPECT_FLOAT_EQ(mesh->Settings().agentRadius, 0.7f);
  EXPECT_FLOAT_EQ(mesh->Settings().agentHeight, 1.8f);
  EXPECT_FLOAT_EQ(mesh->Settings().agentMaxClimb, 0.3f);
  EXPECT_FLOAT_EQ(mesh->Settings().cellSize, settings.cellSize);
  EXPECT_GT(mesh->PolygonCount(), 2);
  // The wider agent keeps further from the edge (four cells instead of three).
  EXPECT_LT(mesh->NearestPoint({40, 0, 3})->x, 9.1f);

  // Through a file, as the game loads it.
  auto file = std::filesystem::temp_directory_path() / ("arena-nav-roundtrip-" + std::to_string(::getpid()));
  {
    // The inner scope closes the stream, which flushes the bytes to disk before LoadFile reads
    // them.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size()));
  }
  Navigation navigation;
  std::string error;
  EXPECT_TRUE(navigation.LoadFile(file, error)) << error;
  ASSERT_NE(navigation.Mesh(), nullptr);
  EXPECT_EQ(navigation.Mesh()->PolygonCount(), mesh->PolygonCount());
  std::filesystem::remove(file);
  EXPECT_FALSE(navigation.LoadFile(file, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
  EXPECT_NE(navigation.Mesh(), nullptr) << "a failed load keeps the mesh that was there";
}

TEST(NavMeshBlob, ToolBuildsALoadableBlobFromATriangleFile) {
  auto dir = std::filesystem::temp_directory_path() / ("arena-nav-tool-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream out(dir / "arena.tri");
    out << test::FloorWithWall().ToText();
  }
  std::ofstream(dir / "broken.tri") << "v 0 0 0\nf 1 2 3\n";
  std::string tool = std::string(ARENA_BIN_DIR) + "/navmesh_build";
  ASSERT_TRUE(std::filesystem::exists(tool)) << tool << " is not built";
  // Both output streams go to a file, with the redirect of stdout first so that stderr follows it
  // there.
  std::string ok = tool + " --agent-radius 0.5 " + (dir / "arena.tri").string() + " " +
                   (dir / "arena.navmesh").string() + " > " + (dir / "out.txt").string() + " 2>&1";
  EXPECT_EQ(std::system(ok.c_str()), 0);
  Navigation navigation;
  std::string error;
  EXPECT_TRUE(navigation.LoadFile(dir / "arena.navmesh", error)) << error;

  std::string bad = tool + " " + (dir / "broken.tri").string() + " " + (dir / "broken.navmesh").string() +
                    " > " + (dir / "err.txt").string() + " 2>&1";
  EXPECT_NE(std::system(bad.c_str()), 0);
  std::ifstream err(dir / "err.txt");
  std::string line;
  // Only the first line is read, so the tool has to put the reason there and not below other
  // output.
  std::getline(err, line);
  EXPECT_NE(line.find("line 2: vertex index out of range"), std::string::npos) << line;
  // A failed run must leave no output file that a later load could pick up.
  EXPECT_FALSE(std::filesystem::exists(dir / "broken.navmesh"));
  std::filesystem::remove_all(dir);
}

// A copy of the blob with its tile changed by `edit`, re-sealed with a matching checksum.
std::vector<std::uint8_t> Resealed(const std::vector<std::uint8_t>& blob,
                                   const std::function<void(std::vector<std::uint8_t>&)>& edit) {
  // The tile is everything after the fixed-size header. The settings are read from the unedited
  // blob, and Pack writes a new header around the edited tile, so the loader gets past the
  // checksum and reaches its checks of the tile itself.
  std::vector<std::uint8_t> tile(blob.begin() + NavMeshBlob::kHeaderSize, blob.end());
  edit(tile);
  NavMeshBlob::Contents contents;
  std::string error;
  EXPECT_TRUE(NavMeshBlob::Read(blob, contents, error));
  return NavMeshBlob::Pack(tile, contents.settings);
}

TEST(NavMeshBlob, BadBlobsAreRefusedWithAReason) {
  const std::vector<std::uint8_t>& good = WallBlob();
  // Edits raw bytes and leaves the stored checksum as it was. A changed tile byte therefore stops
  // at the checksum; a case meant for a deeper check has to go through Resealed.
  auto changed = [&](const std::function<void(std::vector<std::uint8_t>&)>& edit) {
    std::vector<std::uint8_t> copy = good;
    edit(copy);
    return copy;
  };
  constexpr std::size_t kTile = NavMeshBlob::kHeaderSize;
  // Offsets inside a Detour tile: the first polygon follows the header and the vertices.
  auto firstPoly = [](std::vector<std::uint8_t>& tile) {
    auto* header = reinterpret_cast<dtMeshHeader*>(tile.data());
    // Each section is rounded up to a multiple of 4: adding 3 and clearing the two low bits turns
    // 5 into 8 and leaves 8 as it is. A vertex is three floats.
    std::size_t offset =
        ((sizeof(dtMeshHeader) + 3) & ~3u) + ((sizeof(float) * 3 * header->vertCount + 3) & ~3u);
    return reinterpret_cast<dtPoly*>(tile.data() + offset);
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> blob;
    const char* fragment;
  };
  // Each fragment ties a case to one particular check, so a blob refused for another reason still
  // fails the test. In the radius case, 0xbf in the top byte of a little-endian float sets its
  // sign bit.
  const Case cases[] = {
      {"empty", {}, "too short"},
      {"header only, cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 20), "too short"},
      {"another file", changed([](auto& b) { b[0] = 'P'; }), "not a navmesh blob"},
      {"future format", changed([](auto& b) { b[4] = 9; }), "format version 9 is not supported"},
      {"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 1), "announces"},
      {"trailing bytes", changed([](auto& b) { b.push_back(0); }), "announces"},
      {"one bit flipped", changed([&](auto& b) { b[kTile + 200] ^= 0x10; }), "checksum"},
      {"negative agent radius", changed([](auto& b) { b[27] = 0xbf; }), "agent setting"},
      {"foreign tile", Resealed(good, [](auto& t) { t[0] ^= 0xff; }), "magic"},
      {"tile cut short", Resealed(good, [](auto& t) { t.resize(t.size() - 4); }), "header describes"},
      {"polygon vertex out of range", Resealed(good, [&](auto& t) { firstPoly(t)->verts[1] = 60000; }),
       "bad polygon vertex"},
      {"polygon neighbour out of range", Resealed(good, [&](auto& t) { firstPoly(t)->neis[0] = 5000; }),
       "bad polygon neighbour"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(NavMesh::Load(c.blob, error), nullptr) << c.name;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.name << ": " << error;
  }
  std::string error;
  // The unedited blob still loads, so the refusals above come from the edits.
  EXPECT_NE(NavMesh::Load(good, error), nullptr) << error;
}

TEST(NavMeshBuilder, BuildFailuresSayWhy) {
  NavMeshSettings badCell;
  badCell.cellSize = 0;
  NavMeshSettings steepOnly;
  steepOnly.agentMaxSlope = 10;
  NavGeometry wallOnly;  // two upright triangles in an L
  // The triangles lie in the planes x = 0 and z = 0, so their normals are horizontal and neither
  // can be walked on.
  wallOnly.AddTriangle({0, 0, 0}, {0, 2, 0}, {0, 0, 2});
  wallOnly.AddTriangle({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
  NavGeometry ramp;
  // It rises 2 over a run of 4, and atan(0.5) is 26.6 degrees: above the limit of 10 set in
  // steepOnly, below the 45 used at the end.
  ramp.AddRamp({0, 1, 0}, {4, 2, 4});  // 26.6 degrees
  NavGeometry tooSmall;
  // Half extents of 0.3 make a top 0.6 wide, while an agent of radius 0.5 needs 1.0.
  tooSmall.AddBox({0, 0, 0}, {0.3f, 0.1f, 0.3f});  // narrower than the agent
  struct Case {
    const char* name;
    NavGeometry geometry;
    NavMeshSettings settings;
    const char* fragment;
  };
  const Case cases[] = {
      {"nothing", NavGeometry{}, NavMeshSettings{}, "no triangles"},
      {"zero cell", test::FloorWithWall(), badCell, "bad settings"},
      {"only a wall", wallOnly, NavMeshSettings{}, "no walkable surface"},
      {"slope too steep", ramp, steepOnly, "no walkable surface"},
      {"narrower than the agent", tooSmall, NavMeshSettings{}, "no walkable surface"},
  };
  for (const Case& c : cases) {
    NavBuildResult result = NavMeshBuilder::Build(c.geometry, c.settings);
    EXPECT_FALSE(result.Ok()) << c.name;
    EXPECT_NE(result.error.find(c.fragment), std::string::npos) << c.name << ": " << result.error;
  }
  EXPECT_TRUE(NavMeshBuilder::Build(ramp, NavMeshSettings{}).Ok())
      << "the same ramp is walkable at 45 degrees";
}

}  // namespace
}  // namespace engine::nav
