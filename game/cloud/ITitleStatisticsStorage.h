#pragma once
// ITitleStatisticsStorage: player statistics and leaderboards, on the backend. Its operations arrive with the
// backend client.

namespace game {

class ITitleStatisticsStorage {
 public:
  virtual ~ITitleStatisticsStorage() = default;
};

}  // namespace game
