// The shipped arena (content/arenas/Arena.json): every volume and point the match needs is present with its
// settings, the arena is the size the match expects, its stored navmesh is exactly what the tools build,
// and characters stand on what the points promise.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "engine/core/World.h"
#include "engine/level/LevelGeometry.h"
#include "engine/level/LevelLoader.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/ProgramRun.h"

namespace engine::level {
namespace {

namespace fs = std::filesystem;

constexpr float kJumpHeight = 2.0f;  // one jump lifts a character this far
constexpr float kStepHeight = 0.3f;  // the mover walks onto ledges this high
constexpr float kDoubleJump = 4.0f;  // two jumps
constexpr float kJumpReach = 4.0f;   // how far a running jump carries a character

// Distance between the footprints of two solids, taken as circles around their centres.
float Gap(const LevelSolid& a, const LevelSolid& b) {
  auto radius = [](const LevelSolid& s) { return 0.5f * std::hypot(s.size.x, s.size.z); };
  return std::hypot(a.position.x - b.position.x, a.position.z - b.position.z) - radius(a) - radius(b);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

LevelDescription Arena() {
  return LevelDescription::FromText(ReadFile(LevelDescription::DescriptionFile(ARENA_CONTENT_DIR, "Arena")));
}

float Top(const LevelSolid& s) {
  return s.position.y + s.size.y * 0.5f;
}

TEST(ArenaContentTest, HoldsEveryVolumeAndPointTheMatchNeeds) {
  const LevelDescription arena = Arena();
  EXPECT_GE(arena.PointsOfKind("SpawnTeamA").size(), 2u);
  EXPECT_GE(arena.PointsOfKind("SpawnTeamB").size(), 2u);
  EXPECT_GE(arena.PointsOfKind("ItemPoint").size(), 1u);
  EXPECT_GE(arena.PointsOfKind("BotSpawn").size(), 1u);
  EXPECT_GE(arena.SolidsWithTag("Wall").size(), 4u);
  EXPECT_GE(arena.SolidsWithTag("Cover").size(), 1u);
  EXPECT_GE(arena.VolumesOfKind("Water").size(), 1u);

  // Each team's spawn points lie on its own half and inside its own safe zone.
  const auto safeZones = arena.VolumesOfKind("SafeZone");
  ASSERT_EQ(safeZones.size(), 2u);
  for (const auto& [team, kind, side] :
       {std::tuple{"A", "SpawnTeamA", -1.0f}, std::tuple{"B", "SpawnTeamB", 1.0f}}) {
    auto zone = std::find_if(safeZones.begin(), safeZones.end(),
                             [&](const LevelVolume* v) { return v->values.value("Team", "") == team; });
    ASSERT_NE(zone, safeZones.end()) << "safe zone of team " << team;
    for (const LevelPoint* p : arena.PointsOfKind(kind)) {
      EXPECT_GT(p->position.z * side, 0) << p->name;
      const Vec3 d = p->position - (*zone)->position, h = (*zone)->size * 0.5f;
      EXPECT_TRUE(std::abs(d.x) < h.x && std::abs(d.z) < h.z) << p->name << " outside its safe zone";
    }
  }

  const auto teleports = arena.VolumesOfKind("Teleport");
  ASSERT_GE(teleports.size(), 1u);
  for (const LevelVolume* t : teleports) {
    EXPECT_TRUE(t->values.contains("TeleportPosition")) << t->name;
    EXPECT_TRUE(t->values.value("TimeToControlPlayer", -1.0) >= 0) << t->name;
  }
  const auto pads = arena.VolumesOfKind("JumpingPlatform");
  ASSERT_GE(pads.size(), 1u);
  for (const LevelVolume* p : pads) EXPECT_GT(p->values.value("JumpForze", 0.0), 0) << p->name;
  const auto speedZones = arena.VolumesOfKind("SpeedZone");
  ASSERT_GE(speedZones.size(), 1u);
  for (const LevelVolume* z : speedZones) EXPECT_GT(z->values.value("ZoneSpeed", 0.0), 0) << z->name;
  const auto switches = arena.VolumesOfKind("AbilitySwitch");
  ASSERT_GE(switches.size(), 1u);
  for (const LevelVolume* s : switches) {
    bool activates = false;
    for (const auto& [key, value] : s->values.items())
      activates |= key.rfind("Activate", 0) == 0 && value == true;
    EXPECT_TRUE(activates) << s->name << " switches nothing on";
  }
}

TEST(ArenaContentTest, HasRampsASteepSlopeAndLedgesOnlyJumpsReach) {
  const LevelDescription arena = Arena();
  const auto ramps = arena.SolidsWithTag("Ramp");
  ASSERT_GE(ramps.size(), 1u);
  for (const LevelSolid* r : ramps) {
    EXPECT_EQ(r->shape, LevelShape::Ramp) << r->name;
    EXPECT_LT(LevelGeometry::SlopeDegrees(*r), 45.0f) << r->name << " must be walkable";
  }
  const auto steep = arena.SolidsWithTag("SteepSlope");
  ASSERT_GE(steep.size(), 1u);
  for (const LevelSolid* s : steep) EXPECT_GT(LevelGeometry::SlopeDegrees(*s), 45.0f) << s->name;
  const auto ledges = arena.SolidsWithTag("Ledge");
  ASSERT_GE(ledges.size(), 1u);
  for (const LevelSolid* l : ledges) {
    EXPECT_GT(Top(*l), kJumpHeight + kStepHeight) << l->name << " is reached with one jump";
    EXPECT_LT(Top(*l), kDoubleJump) << l->name << " is out of a double jump's reach";
    // Nor by one jump from something a single jump stands on (a crate, the platform) close by.
    for (const LevelSolid& s : arena.solids) {
      if (&s == l || !s.collide || s.tag == "Floor") continue;
      const float top = Top(s);
      if (top <= 0.5f || top > kJumpHeight + kStepHeight) continue;
      if (Top(*l) - top > kJumpHeight + kStepHeight) continue;
      EXPECT_GT(Gap(*l, s), kJumpReach) << l->name << " is one jump from the top of " << s.name;
    }
  }
}

TEST(ArenaContentTest, IsAboutSixtyBySixtyUnits) {
  const LevelDescription arena = Arena();
  Vec3 lo{1e9f, 0, 1e9f}, hi{-1e9f, 0, -1e9f};
  for (const LevelSolid* f : arena.SolidsWithTag("Floor")) {
    lo.x = std::min(lo.x, f->position.x - f->size.x * 0.5f);
    lo.z = std::min(lo.z, f->position.z - f->size.z * 0.5f);
    hi.x = std::max(hi.x, f->position.x + f->size.x * 0.5f);
    hi.z = std::max(hi.z, f->position.z + f->size.z * 0.5f);
  }
  EXPECT_NEAR(hi.x - lo.x, 60, 2);
  EXPECT_NEAR(hi.z - lo.z, 60, 2);
}

// The stored navmesh is the tools' output for the stored arena, byte for byte (the build keeps it so).
TEST(ArenaContentTest, StoredNavmeshIsWhatTheToolsBuild) {
  const std::string dir = test_support::MakeTempDir("arena-navmesh");
  ASSERT_FALSE(dir.empty());
  const std::string triangles = dir + "/Arena.tri", blob = dir + "/Arena.navmesh";
  auto first = test_support::RunProgram(
      std::string(ARENA_BIN_DIR) + "/level_triangles",
      {LevelDescription::DescriptionFile(ARENA_CONTENT_DIR, "Arena").string(), triangles});
  ASSERT_EQ(first.exitCode, 0) << first.output;
  auto second = test_support::RunProgram(std::string(ARENA_BIN_DIR) + "/navmesh_build", {triangles, blob});
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const std::string built = ReadFile(blob);
  const std::string stored = ReadFile(LevelDescription::NavMeshFile(ARENA_CONTENT_DIR, "Arena"));
  ASSERT_FALSE(stored.empty());
  EXPECT_TRUE(built == stored) << "content/arenas/Arena.navmesh is stale: rebuild (the build does it)";
  fs::remove_all(dir);
}

// A broken description stops the build with the entry named and leaves the previous triangles in place.
TEST(ArenaContentTest, TheToolRefusesABrokenDescriptionAndKeepsItsOutput) {
  const std::string dir = test_support::MakeTempDir("arena-broken");
  ASSERT_FALSE(dir.empty());
  const std::string input = dir + "/Broken.json", output = dir + "/Broken.tri";
  std::ofstream(input)
      << R"({"materials": {"M": [1, 1, 1]}, "solids": [{"name": "Wall", "position": [0, 0, 0],
                             "size": [1, -1, 1], "material": "M"}]})";
  std::ofstream(output) << "v 0 0 0\n";
  auto run = test_support::RunProgram(std::string(ARENA_BIN_DIR) + "/level_triangles", {input, output});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.Contains("solids[0] \"Wall\": \"size\" must be positive")) << run.output;
  EXPECT_EQ(ReadFile(output), "v 0 0 0\n");
  fs::remove_all(dir);
}

class ArenaWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& root = world.CreateObject("Arena");
    root.SetActive(false);
    loader = &root.AddComponent<LevelLoader>();
    loader->level = "Arena";
    root.SetActive(true);
    ASSERT_NE(loader->Description(), nullptr);
  }

  World world{ARENA_CONTENT_DIR};
  PhysicsWorld physics{world};
  LevelLoader* loader = nullptr;
};

// A capsule placed half a unit above each spawn point falls onto the floor and stands there, and nothing
// but the floor is within a character's reach of the point.
TEST_F(ArenaWorldTest, CapsulesAtSpawnPointsStandOnTheFloor) {
  const LevelDescription& arena = *loader->Description();
  GameObject& player = world.CreateObject("Player");
  player.SetActive(false);
  auto& mover = player.AddComponent<CharacterMover>();
  mover.center = {0, 1, 0};
  mover.layer = "Character";
  player.SetActive(true);
  for (const char* kind : {"SpawnTeamA", "SpawnTeamB", "BotSpawn"}) {
    for (const LevelPoint* p : arena.PointsOfKind(kind)) {
      SCOPED_TRACE(p->name);
      mover.Place(p->position + Vec3(0, 0.5f, 0));
      for (int i = 0; i < 40; ++i) mover.Move({0, -15 * 0.02f, 0});
      EXPECT_TRUE(mover.IsGrounded());
      EXPECT_NEAR(player.GetTransform().Position().y, p->position.y, 0.05f);
      std::vector<Collider*> near;
      physics.OverlapSphere(p->position + Vec3(0, 1.1f, 0), 1.0f, near);
      for (Collider* c : near) {
        if (c == &mover || c->IsTrigger()) continue;
        ADD_FAILURE() << c->GetGameObject().Name() << " stands in the way";
      }
    }
  }
}

// Every point rests on a surface (items and teleport targets included), so nothing spawns in the air.
TEST_F(ArenaWorldTest, EveryPointRestsOnASurface) {
  for (const LevelPoint& p : loader->Description()->points) {
    auto hit = physics.Raycast(p.position + Vec3(0, 0.5f, 0), {0, -1, 0}, 1.0f);
    ASSERT_TRUE(hit) << p.name << " floats";
    EXPECT_NEAR(hit->point.y, p.position.y, 0.06f) << p.name;
  }
}

// Spawns, bot spawns and item points lie on the stored navmesh (bots walk from them, items are scattered
// on it).
TEST_F(ArenaWorldTest, PointsLieOnTheNavmesh) {
  std::ifstream in(LevelDescription::NavMeshFile(ARENA_CONTENT_DIR, "Arena"), std::ios::binary);
  std::vector<std::uint8_t> blob{std::istreambuf_iterator<char>(in), {}};
  std::string error;
  auto mesh = nav::NavMesh::Load(blob, error);
  ASSERT_NE(mesh, nullptr) << error;
  for (const char* kind : {"SpawnTeamA", "SpawnTeamB", "BotSpawn", "ItemPoint"}) {
    for (const LevelPoint* p : loader->Description()->PointsOfKind(kind)) {
      auto on = mesh->NearestPoint(p->position, 0.5f);
      ASSERT_TRUE(on) << p->name << " is off the navmesh";
      EXPECT_LT(Vec3(on->x - p->position.x, 0, on->z - p->position.z).Length(), 0.2f) << p->name;
    }
  }
}

}  // namespace
}  // namespace engine::level
