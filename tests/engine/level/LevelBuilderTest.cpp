/*
 * Turns one small level, written as JSON, into objects in a live world and checks the result in
 * two ways: by looking up the built objects and their components, and by casting rays at the
 * physics. The fixture gives each test a fresh world, physics and parsed level, and the tests
 * build under a root object whose name starts the paths given to FindObject. The last test goes
 * through LevelLoader instead, which takes a level by name once its object becomes active.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/level/LevelBuilder.h"
#include "engine/level/LevelLoader.h"
#include "engine/level/LevelMarker.h"
#include "engine/log/LogCapture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/StaticMeshRenderer.h"

namespace engine::level {
namespace {

// The entries differ on purpose: Wall is turned, Ramp is no box, Paint does not collide, and the
// zone's values hold a number, a vector, a flag and a text. The numbers expected in the tests
// follow from these positions and sizes, so change them together.
const char* kLevel = R"({
  "materials": {"Floor": [0.2, 0.4, 0.6], "Wall": [0.1, 0.1, 0.1], "Paint": [1, 0, 0]},
  "solids": [
    {"name": "Floor", "tag": "Floor", "position": [0, -0.5, 0], "size": [20, 1, 20], "material": "Floor", "layer": "Ground"},
    {"name": "Wall", "tag": "Wall", "position": [0, 1, 5], "size": [6, 2, 1], "yaw": 90, "material": "Wall", "layer": "Wall"},
    {"name": "Ramp", "shape": "Ramp", "position": [-5, 1, 0], "size": [2, 2, 4], "material": "Floor"},
    {"name": "Paint", "position": [3, 0.01, 3], "size": [1, 0.02, 1], "material": "Paint", "collide": false}
  ],
  "volumes": [{"name": "Zone", "kind": "SpeedZone", "position": [3, 1, -3], "size": [2, 2, 2],
               "values": {"ZoneSpeed": 9, "Target": [1, 2, 3], "On": true, "Name": "fast"}}],
  "points": [{"name": "Spawn", "kind": "SpawnTeamA", "position": [0, 0, -4], "yaw": 90}]
})";

class LevelBuilderTest : public ::testing::Test {
 protected:
  World world;
  // Built from the world, so it has to be declared after it. The layer list covers the names the
  // solids use, the default one and the one expected on triggers.
  PhysicsWorld physics{world, PhysicsLayers::FromJson(nlohmann::json::parse(
                                  R"({"layers": ["Default", "Ground", "Wall", "Trigger"]})"))};
  LevelDescription level = LevelDescription::FromText(kLevel);
};

TEST_F(LevelBuilderTest, BuildsOneMergedMeshCollidersTriggersAndPoints) {
  GameObject& root = world.CreateObject("Arena");
  LevelBuilder::Build(world, level, root);

  auto* mesh = world.FindObject("Arena/Solids")->GetComponent<StaticMeshRenderer>();
  ASSERT_NE(mesh, nullptr);
  ASSERT_NE(mesh->mesh, nullptr);
  // Three boxes of 24 corners and a ramp of 18, paint included: everything drawn is in the one mesh.
  EXPECT_EQ(mesh->mesh->vertices.size(), 3u * 24u + 18u);
  EXPECT_EQ(world.FindObject("Arena/Solids/Paint"), nullptr) << "paint does not collide";

  GameObject* wall = world.FindObject("Arena/Solids/Wall");
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->Tag(), "Wall");
  auto* box = wall->GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->InWorld());
  EXPECT_EQ(box->layer, "Wall");
  // This is the unturned size from the description; the ray test below shows that the yaw of 90
  // reaches the physics too.
  EXPECT_EQ(box->size, Vec3(6, 2, 1));
  auto* hull = world.FindObject("Arena/Solids/Ramp")->GetComponent<MeshCollider>();
  ASSERT_NE(hull, nullptr);
  EXPECT_TRUE(hull->convex);

  GameObject* zone = world.FindObject("Arena/Volumes/Zone");
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->Tag(), "SpeedZone");
  auto* trigger = zone->GetComponent<BoxCollider>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->IsTrigger());
  EXPECT_EQ(trigger->layer, "Trigger");
  auto* marker = zone->GetComponent<LevelMarker>();
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(marker->volume);
  EXPECT_FLOAT_EQ(marker->Number("ZoneSpeed"), 9);
  EXPECT_EQ(marker->Vector("Target"), Vec3(1, 2, 3));
  EXPECT_TRUE(marker->Flag("On"));
  EXPECT_EQ(marker->Text("Name"), "fast");
  EXPECT_FLOAT_EQ(marker->Number("Name", -1), -1) << "a setting of another kind reads as the fallback";
  EXPECT_FLOAT_EQ(marker->Number("Missing", 2), 2);

  GameObject* spawn = world.FindObject("Arena/Points/Spawn");
  ASSERT_NE(spawn, nullptr);
  EXPECT_EQ(spawn->GetComponent<LevelMarker>()->kind, "SpawnTeamA");
  // Yaw 0 faces +z, so a yaw of 90 faces +x.
  EXPECT_NEAR(spawn->GetTransform().Forward().x, 1, 1e-5f);
}

// What is drawn is what collides: rays land on the drawn tops of the floor, the ramp and the rotated wall.
TEST_F(LevelBuilderTest, CollidersSitWhereTheSolidsAreDrawn) {
  GameObject& root = world.CreateObject("Arena");
  LevelBuilder::Build(world, level, root);
  // The ramp spans z -2 to 2 and rises 2, so at z = 1.5 its top is 2 * 3.5 / 4 = 1.75. The wall is
  // 6 long and turned by 90, so it spans z 2 to 8: a ray at 7.5 lands on its top and one at 8.5 on
  // the floor. Unturned it would end at 5.5, and the third ray would miss it.
  struct Case {
    Vec3 from;
    float height;
  } cases[] = {{{2, 5, -2}, 0.0f}, {{-5, 5, 1.5f}, 1.75f}, {{0, 5, 7.5f}, 2.0f}, {{0, 5, 8.5f}, 0.0f}};
  for (const Case& c : cases) {
    auto hit = physics.Raycast(c.from, {0, -1, 0}, 10);
    ASSERT_TRUE(hit) << c.from.x << "," << c.from.z;
    // Convex hulls keep Bullet's collision margin, a few centimetres.
    EXPECT_NEAR(hit->point.y, c.height, 0.06f) << c.from.x << "," << c.from.z;
  }
}

TEST_F(LevelBuilderTest, LoaderLogsAMissingOrRefusedLevelAndBuildsNothing) {
  for (const char* name : {"NoSuchArena", "../outside"}) {
    // A new capture for each name, so the error of the first cannot satisfy the check for the
    // second.
    log::LogCapture capture;
    GameObject& object = world.CreateObject("Arena");
    // The object stays inactive until the level is set, so that the loader finds the name when it
    // is activated.
    object.SetActive(false);
    object.AddComponent<LevelLoader>().level = name;
    object.SetActive(true);
    EXPECT_EQ(object.GetComponent<LevelLoader>()->Description(), nullptr);
    EXPECT_EQ(object.GetTransform().ChildCount(), 0u);
    EXPECT_TRUE(capture.Contains(log::Level::Error, "LevelLoader")) << name;
    world.Destroy(object);
  }
}

}  // namespace
}  // namespace engine::level
