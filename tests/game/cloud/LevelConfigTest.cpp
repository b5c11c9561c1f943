/*
 * Checks how LevelConfig turns experience into a level and into the bounds of a progress bar,
 * including lists whose length does not match MaxLevel.
 */
#include "game/cloud/LevelConfig.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// The thresholds are total experience in rising order; entry i is what it takes to leave level i.
LevelConfig MakeCurve(int maxLevel, std::vector<float> thresholds) {
  LevelConfig config;
  config.MaxLevel = maxLevel;
  config.XpToLevel = std::move(thresholds);
  return config;
}

TEST(LevelConfigTest, GetLevelCountsReachedThresholds) {
  const auto config = MakeCurve(3, {10, 30, 60});
  struct Case {
    float xp;
    int level;
  };
  // A threshold counts as soon as it is met: 9.99 is still level 0, 10 is level 1. Negative
  // experience stays at 0.
  const Case cases[] = {{0, 0},  {9.99f, 0}, {10, 1}, {10.1f, 1}, {29.9f, 1},
                        {30, 2}, {59.9f, 2}, {60, 3}, {1e6f, 3},  {-5, 0}};
  for (const auto& c : cases) EXPECT_EQ(config.GetLevel(c.xp), c.level) << "xp " << c.xp;
}

TEST(LevelConfigTest, PastEveryThresholdTheLevelIsMaxLevelWhateverItsValue) {
  // With no threshold left to reach the answer is MaxLevel, not a count: an empty list gives 7,
  // and three passed thresholds give 2.
  EXPECT_EQ(MakeCurve(7, {}).GetLevel(0), 7);
  EXPECT_EQ(MakeCurve(7, {}).GetLevel(500), 7);
  EXPECT_EQ(MakeCurve(2, {10, 30, 60}).GetLevel(100), 2);
}

TEST(LevelConfigTest, LevelBarSpansTheThresholdsAroundTheExperience) {
  const auto config = MakeCurve(3, {100, 300, 600});
  struct Case {
    float xp;
    LevelBar bar;
  };
  // 150 has passed 100 but not 300, so the level is 1 and the bar runs from 100 to 300.
  const Case cases[] = {
      {50, {0, 0, 100, 50}},
      {150, {1, 100, 300, 150}},
      {300, {2, 300, 600, 300}},
      // At the top level the upper bound is MaxLevel - 1 itself, so the bar shows full.
      {700, {3, 600, 2, 700}},
  };
  for (const auto& c : cases) {
    auto bar = config.GetLevelBar(c.xp);
    EXPECT_EQ(bar.Level, c.bar.Level) << "xp " << c.xp;
    EXPECT_FLOAT_EQ(bar.Min, c.bar.Min) << "xp " << c.xp;
    EXPECT_FLOAT_EQ(bar.Max, c.bar.Max) << "xp " << c.xp;
    EXPECT_FLOAT_EQ(bar.Value, c.bar.Value) << "xp " << c.xp;
  }
}

TEST(LevelConfigTest, LevelBarStaysInsideTheListWhenMaxLevelExceedsIt) {
  // Level 5 has no entry in a list of one, so the lower bound is the last threshold, 10; the upper
  // bound is 5 - 1 = 4.
  auto bar = MakeCurve(5, {10}).GetLevelBar(20);
  EXPECT_EQ(bar.Level, 5);
  EXPECT_FLOAT_EQ(bar.Min, 10);
  EXPECT_FLOAT_EQ(bar.Max, 4);
}

}  // namespace
}  // namespace game
