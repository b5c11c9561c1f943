/*
 * Feeds JSON text straight to LevelDescription::FromText, with no world or files involved. A valid
 * text must give a description whose lists and lookups agree with it, and a bad one must throw
 * std::runtime_error with a message that leads the level's author to the entry. The last test
 * covers the rule for level names, which become part of file paths.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/level/LevelDescription.h"

namespace engine::level {
namespace {

TEST(LevelDescriptionTest, ReadsSolidsVolumesAndPoints) {
  const LevelDescription level = LevelDescription::FromText(R"({
    // comments are allowed
    "name": "Test",
    "materials": {"Stone": [0.5, 0.5, 0.5], "Glass": [0, 0, 1, 0.5]},
    "solids": [
      {"name": "Floor", "tag": "Floor", "position": [0, -0.5, 0], "size": [10, 1, 10], "material": "Stone", "layer": "Ground"},
      {"shape": "Ramp", "position": [0, 1, 3], "size": [2, 2, 4], "yaw": 90, "material": "Stone"},
      {"shape": "Cylinder", "position": [3, 1, 0], "size": [1, 2, 1], "material": "Glass", "collide": false}
    ],
    "volumes": [{"name": "Zone", "kind": "SafeZone", "shape": "Cylinder", "position": [0, 1, 0], "size": [4, 2, 4],
                 "values": {"Team": "A"}}],
    "points": [{"name": "S", "kind": "SpawnTeamA", "position": [1, 0, 2], "yaw": 180}]
  })");
  EXPECT_EQ(level.name, "Test");
  ASSERT_EQ(level.solids.size(), 3u);
  EXPECT_EQ(level.solids[0].layer, "Ground");
  EXPECT_EQ(level.solids[0].tag, "Floor");
  EXPECT_EQ(level.solids[1].shape, LevelShape::Ramp);
  EXPECT_FLOAT_EQ(level.solids[1].yaw, 90);
  // The ramp gives no layer, so it gets the default one.
  EXPECT_EQ(level.solids[1].layer, "Default");
  EXPECT_FALSE(level.solids[2].collide);
  EXPECT_FLOAT_EQ(level.MaterialColor("Glass").a, 0.5f);
  // Magenta is red and blue without green, so the green channel is the one to read as zero.
  EXPECT_FLOAT_EQ(level.MaterialColor("Missing").g, 0.0f) << "unknown materials show magenta";
  ASSERT_EQ(level.VolumesOfKind("SafeZone").size(), 1u);
  // The level is const, so this lookup does not add a missing key; the key has to be there.
  EXPECT_EQ(level.volumes[0].values["Team"], "A");
  ASSERT_EQ(level.PointsOfKind("SpawnTeamA").size(), 1u);
  EXPECT_FLOAT_EQ(level.points[0].yaw, 180);
  EXPECT_EQ(level.SolidsWithTag("Floor").size(), 1u);
}

TEST(LevelDescriptionTest, RefusesBadEntriesNamingThem) {
  // Put in front of each case body, so that material "M" is known and the case fails for its own
  // defect and not for a missing material.
  const std::string materials = R"("materials": {"M": [1, 1, 1]})";
  struct Case {
    const char* body;
    const char* says;
  };
  // A message starts with the list and index, followed by the name if the entry has one: solids[0]
  // "A" but plain points[0]. Several cases give just the part after that, since the text is
  // searched for and not compared whole.
  const Case cases[] = {
      {R"("solids": [{"name": "A", "position": [0, 0, 0], "size": [1, 1, 1], "material": "X"}])",
       "solids[0] \"A\": unknown material \"X\""},
      {R"("solids": [{"shape": "Cone", "position": [0, 0, 0], "size": [1, 1, 1], "material": "M"}])",
       "unknown shape \"Cone\""},
      {R"("solids": [{"position": [0, 0, 0], "size": [1, 0, 1], "material": "M"}])",
       "\"size\" must be positive"},
      {R"("solids": [{"position": [0, 0], "size": [1, 1, 1], "material": "M"}])",
       "\"position\" must be [x, y, z]"},
      {R"("solids": [{"size": [1, 1, 1], "material": "M"}])", "\"position\" is missing"},
      {R"("solids": [{"position": [0, "a", 0], "size": [1, 1, 1], "material": "M"}])", "must be a number"},
      {R"("solids": [{"position": [0, 0, 0], "size": [1, 1, 1], "material": "M", "collide": 1}])",
       "\"collide\" must be true or false"},
      {R"("volumes": [{"name": "V", "position": [0, 0, 0], "size": [1, 1, 1]}])",
       "volumes[0] \"V\": \"kind\" is missing"},
      {R"("volumes": [{"kind": "K", "shape": "Ramp", "position": [0, 0, 0], "size": [1, 1, 1]}])",
       "a volume is a Box or a Cylinder"},
      {R"("volumes": [{"kind": "K", "position": [0, 0, 0], "size": [1, 1, 1], "values": 3}])",
       "\"values\" must be an object"},
      {R"("points": [{"kind": "K"}])", "points[0]: \"position\" is missing"},
      {R"("points": {"kind": "K"})", "\"points\" must be an array"},
  };
  for (const Case& c : cases) {
    const std::string text = "{" + materials + ", " + c.body + "}";
    try {
      LevelDescription::FromText(text);
      // Reached only if nothing was thrown. The failure is not fatal, so the remaining cases still
      // run.
      ADD_FAILURE() << "accepted: " << c.body;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what() << "\nwanted: " << c.says;
    }
  }
  // A parse error from nlohmann::json is not a std::runtime_error, so broken syntax passes here
  // only if it is reported in the same type as a bad entry.
  EXPECT_THROW(LevelDescription::FromText("{ not json"), std::runtime_error);
  // Valid JSON, but the top level has to be an object.
  EXPECT_THROW(LevelDescription::FromText("[1, 2]"), std::runtime_error);
  // A colour takes three numbers, or four with alpha as in "Glass" above; two are refused.
  EXPECT_THROW(LevelDescription::FromText(R"({"materials": {"M": [1, 1]}})"), std::runtime_error);
}

// Letters, digits, underscore and hyphen pass. Refusing dots and slashes keeps a name from leaving
// the content directory, and also rules out a name that already carries its extension.
TEST(LevelDescriptionTest, LevelNamesArePlainFileStems) {
  for (const char* good : {"Arena", "arena_2", "Big-Arena"})
    EXPECT_TRUE(LevelDescription::ValidName(good)) << good;
  for (const char* bad : {"", "../Arena", "a/b", "a\\b", "/etc/x", "Arena.json", "a b"})
    EXPECT_FALSE(LevelDescription::ValidName(bad)) << bad;
}

}  // namespace
}  // namespace engine::level
