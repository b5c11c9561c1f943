#pragma once
// ITitleStatisticsStorage: player statistics and leaderboards on the backend.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace game {

class ITitleStatisticsStorage {
 public:
  // Player name to statistic value, best position first; names are unique.
  using Leaderboard = std::vector<std::pair<std::string, int>>;

  virtual ~ITitleStatisticsStorage() = default;

  // Fire and forget: neither success nor failure is reported.
  virtual void UpdateStatistics(const std::string& name, int value) = 0;
  // The top entries (at most 6) of statistic `name`.
  virtual void GetLeaderboard(const std::string& name, std::function<void(const Leaderboard&)> success,
                              std::function<void()> error) = 0;
};

}  // namespace game
