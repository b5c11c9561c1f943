/*
 * Checks the table that maps layer names to indices and decides which layers collide. Tables come
 * from the content file through Load or from inline JSON through FromJson. A missing file gives a
 * usable default, while a malformed document throws.
 */
#include "engine/core/Resources.h"
#include "engine/physics/PhysicsLayers.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace engine {
namespace {

TEST(PhysicsLayers, ContentFileSeparatesBulletsFromBulletsAndTriggers) {
  Resources resources(ARENA_CONTENT_DIR);
  const PhysicsLayers layers = PhysicsLayers::Load(resources);
  const int bullet = layers.IndexOf("Bullet"), trigger = layers.IndexOf("Trigger");
  const int character = layers.IndexOf("Character"), ground = layers.IndexOf("Ground");
  // IndexOf gives -1 for an unknown name, so the test stops here before such an index reaches
  // Collide or the shift below.
  ASSERT_GE(bullet, 0);
  ASSERT_GE(trigger, 0);
  ASSERT_GE(character, 0);
  ASSERT_GE(ground, 0);
  EXPECT_FALSE(layers.Collide(bullet, bullet));
  EXPECT_FALSE(layers.Collide(bullet, trigger));
  EXPECT_FALSE(layers.Collide(trigger, bullet));
  EXPECT_TRUE(layers.Collide(bullet, character));
  EXPECT_TRUE(layers.Collide(character, character));
  EXPECT_TRUE(layers.Collide(character, ground));
  // Layer n owns bit n of a mask: index 3, for example, gives 8.
  EXPECT_EQ(layers.Mask({"Ground"}), 1u << ground);
}

TEST(PhysicsLayers, MalformedDocumentsAreRefusedWithTheReason) {
  struct Case {
    const char* document;
    const char* reason;
  };
  // Each document parses as JSON but has the wrong shape; `reason` is a piece of text that the
  // message must contain.
  const Case cases[] = {
      {R"([])", "object"},
      {R"({"layers": "Default"})", "array"},
      {R"({"layers": ["A", "A"]})", "twice"},
      {R"({"layers": ["A"], "ignoreCollisions": [["A", "B"]]})", "unknown layer"},
      {R"({"layers": ["A"], "ignoreCollisions": [["A"]]})", "pair"},
      {R"({"layers": ["A", 3]})", "text"},
  };
  for (const Case& c : cases) {
    try {
      PhysicsLayers::FromJson(nlohmann::json::parse(c.document));
      // Reached only if nothing was thrown. The failure is not fatal, so the remaining cases still
      // run.
      ADD_FAILURE() << c.document << " was accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.document << ": " << e.what();
    }
  }
  nlohmann::json tooMany = {{"layers", nlohmann::json::array()}};
  // Builds L0 to L32, 33 distinct names: one more than a 32-bit mask has bits, and no duplicate
  // that could cause the refusal instead.
  for (int i = 0; i < 33; ++i) tooMany["layers"].push_back("L" + std::to_string(i));
  EXPECT_THROW(PhysicsLayers::FromJson(tooMany), std::runtime_error);
}

TEST(PhysicsLayers, MissingFileFallsBackToOneDefaultLayer) {
  Resources resources(ARENA_CONTENT_DIR);
  const PhysicsLayers layers = PhysicsLayers::Load(resources, "Configs/NoSuchLayers");
  EXPECT_EQ(layers.Count(), 1);
  EXPECT_EQ(layers.IndexOf("Default"), 0);
  EXPECT_TRUE(layers.Collide(0, 0));
  EXPECT_EQ(layers.IndexOf("Bullet"), -1);
}

TEST(PhysicsLayers, DefaultQueriesSkipMarkedLayers) {
  const PhysicsLayers layers = PhysicsLayers::FromJson(
      nlohmann::json::parse(R"({"layers": ["Default", "Hidden"], "ignoredByDefaultQueries": ["Hidden"]})"));
  // Looks at the two declared layers only: bit 0 (Default) must be set and bit 1 (Hidden) clear,
  // whatever the higher bits hold.
  EXPECT_EQ(layers.DefaultQueryMask() & 0b11u, 0b01u);
}

}  // namespace
}  // namespace engine
