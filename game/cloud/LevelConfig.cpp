#include "game/cloud/LevelConfig.h"

#include <algorithm>

namespace game {

int LevelConfig::GetLevel(float xp) const {
  for (std::size_t i = 0; i < XpToLevel.size(); ++i) {
    if (XpToLevel[i] > xp) return static_cast<int>(i);
  }
  return MaxLevel;
}

LevelBar LevelConfig::GetLevelBar(float xp) const {
  LevelBar bar;
  bar.Level = GetLevel(xp);
  bar.Value = xp;
  const int count = static_cast<int>(XpToLevel.size());
  // A level below MaxLevel always comes from a threshold index, so XpToLevel[Level] exists.
  bar.Max = bar.Level < MaxLevel ? XpToLevel[bar.Level] : static_cast<float>(MaxLevel - 1);
  // MaxLevel above the number of thresholds would index past the list: the last threshold is the floor then.
  if (bar.Level >= 1 && count > 0) bar.Min = XpToLevel[std::min(bar.Level, count) - 1];
  return bar;
}

}  // namespace game
