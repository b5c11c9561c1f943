#pragma once
// LevelConfig: the level curve (ascending experience thresholds) and the level-bar arithmetic on it.

#include <vector>

#include "game/cloud/ConfigRecord.h"

namespace game {

// What a level bar shows for an amount of experience: its range and value, and the level (counted from 0).
struct LevelBar {
  int Level = 0;
  float Min = 0;
  float Max = 0;
  float Value = 0;
};

class LevelConfig : public ConfigRecord {
 public:
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.LevelConfig";

  int MaxLevel = 0;
  std::vector<float> XpToLevel;

  // The index of the first threshold above xp (a threshold equal to xp counts as reached); MaxLevel past all.
  int GetLevel(float xp) const;
  // The bar between the thresholds around xp. At the top level the upper bound is MaxLevel - 1 itself, not a
  // threshold, so the bar shows full.
  LevelBar GetLevelBar(float xp) const;

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("MaxLevel", r.MaxLevel);
    v("XpToLevel", r.XpToLevel);
  }
};

}  // namespace game
