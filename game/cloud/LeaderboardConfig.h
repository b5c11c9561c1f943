#pragma once
// LeaderboardConfig: the statistic behind the main leaderboard.

#include <string>

#include "game/cloud/ConfigRecord.h"

namespace game {

class LeaderboardConfig : public ConfigRecord {
 public:
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.LeaderboardConfig";

  std::string MainLeaderboard;

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("MainLeaderboard", r.MainLeaderboard);
  }
};

}  // namespace game
