// Experience: adding it saves the record after the delay and announces a change of level once, with the
// final level.

#include "tests/game/progress/ProgressFixture.h"

#include "game/base/CloudSignal.h"
#include "game/base/GameplaySignals.h"
#include "game/cloud/LevelConfig.h"

#include <vector>

namespace game::testing {
namespace {

class XpTest : public ProgressFixture {
 protected:
  void SetUp() override {
    ProgressFixture::SetUp();
    auto levels = Title().GetConfig<LevelConfig>();
    ASSERT_NE(levels, nullptr);
    levels->XpToLevel = {10, 30, 60};
    levels->MaxLevel = 3;
  }
};

TEST_F(XpTest, AddingExperienceSavesAndAnnouncesOnlyARealChangeOfLevel) {
  struct Case {
    float start;
    float add;
    std::vector<int> levelUps;
  };
  const Case cases[] = {
      {9.8f, 0.3f, {1}},     // crosses the first threshold
      {9.8f, 0.1f, {}},      // stays below it
      {9.0f, 1.0f, {1}},     // reaching a threshold exactly counts
      {5.0f, 55.0f, {3}},    // several thresholds at once: one announcement with the final level
      {59.0f, 500.0f, {3}},  // past the last threshold the level is MaxLevel
      {0.0f, 0.0f, {}},      // nothing gained: still saved
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.add));
    PlayerGamestate& record = BindRecord(SampleRecord("Climber", c.start));
    std::vector<int> levelUps;
    std::vector<bool> saves;
    auto onLevel = Bus().Subscribe<GameplaySignals::LevelUp>(
        [&](const GameplaySignals::LevelUp& s) { levelUps.push_back(s.Level); });
    auto onSave = Bus().Subscribe<CloudSignal::SendPlayerGamestateSignal>(
        [&](const CloudSignal::SendPlayerGamestateSignal& s) { saves.push_back(s.Force); });
    Bus().Fire(GameplaySignals::AddXp{.Value = c.add});
    EXPECT_FLOAT_EQ(record.Xp.Value(), c.start + c.add);
    EXPECT_EQ(levelUps, c.levelUps);
    EXPECT_EQ(saves, std::vector<bool>{false}) << "one delayed save";
  }
  EXPECT_TRUE(user->uploads.empty()) << "the saves wait for their delay";
}

TEST_F(XpTest, TheAddedExperienceReachesTheBackendAfterTheDelay) {
  PlayerGamestate& record = BindRecord(SampleRecord("Grinder", 2));
  int notified = 0;
  auto watch = record.Xp.SubscribeChange([&] { ++notified; });
  Bus().Fire(GameplaySignals::AddXp{.Value = 0.5f});
  Bus().Fire(GameplaySignals::AddXp{.Value = 0.5f});
  EXPECT_EQ(notified, 2) << "the top bars hear each addition";
  ASSERT_TRUE(RunUntil([&] { return user->confirmed == 1; }));
  EXPECT_EQ(user->uploads.size(), 1u);
  EXPECT_FLOAT_EQ(CloudRecord()->Xp.Value(), 3.0f);
}

}  // namespace
}  // namespace game::testing
