#pragma once
// GlobalLeaderboardsService: reads a backend leaderboard and keeps the last result for a few seconds of
// game clock, so that opening the leaderboard again at once makes no second request.

#include "game/cloud/ITitleStatisticsStorage.h"

#include "engine/di/Container.h"

#include <functional>
#include <map>
#include <string>

namespace game {

class GlobalLeaderboardsService {
 public:
  static constexpr double kCacheSeconds = 5.0;
  using Leaderboard = ITitleStatisticsStorage::Leaderboard;

  // The statistics storage is taken at the first read: it needs the backend, which a run without one (a
  // template check, say) never builds.
  void Construct(engine::di::Container& container) { _container = &container; }

  // The stored result when one was requested less than kCacheSeconds ago; otherwise a new request. The
  // request time is taken when asking, not at the reply.
  void Get(const std::string& name, std::function<void(const Leaderboard&)> onSuccess,
           std::function<void()> onError);

 private:
  double Now() const;
  ITitleStatisticsStorage* Statistics();

  ITitleStatisticsStorage* _statistics = nullptr;
  engine::di::Container* _container = nullptr;
  std::map<std::string, double> _lastGet;
  std::map<std::string, Leaderboard> _history;
};

}  // namespace game
