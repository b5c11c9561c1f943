/*
 * Answers a leaderboard read from the stored result for that name or forwards it to the statistics
 * storage. Two maps share the name as key: one takes the time of each forwarded request, the other
 * the latest successful result.
 */
#include "game/cloud/GlobalLeaderboardsService.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace game {

void GlobalLeaderboardsService::Get(const std::string& name,
                                    std::function<void(const Leaderboard&)> onSuccess,
                                    std::function<void()> onError) {
  const double now = Now();
  auto last = _lastGet.find(name);
  auto stored = _history.find(name);
  // The time alone is not enough, since a pending or failed first request leaves no result to
  // return. With a request at 10.0 and its result stored, a call at 14.9 is answered from the
  // store and one at 15.0 asks again.
  if (last != _lastGet.end() && now - last->second < kCacheSeconds && stored != _history.end()) {
    if (onSuccess) onSuccess(stored->second);
    return;
  }
  _lastGet[name] = now;
  ITitleStatisticsStorage* statistics = Statistics();
  if (!statistics) {
    if (onError) onError();
    return;
  }
  statistics->GetLeaderboard(
      name,
      [this, name, onSuccess = std::move(onSuccess)](const Leaderboard& result) {
        _history[name] = result;
        if (onSuccess) onSuccess(result);
      },
      [onError = std::move(onError)] {
        if (onError) onError();
      });
}

ITitleStatisticsStorage* GlobalLeaderboardsService::Statistics() {
  // Only a storage that was found is remembered; after a null or an exception, the next request
  // tries to resolve it again.
  if (_statistics) return _statistics;
  try {
    _statistics = _container ? _container->TryResolve<ITitleStatisticsStorage>() : nullptr;
  } catch (const std::exception& error) {
    engine::log::Info("GlobalLeaderboardsService: no statistics storage: {}", error.what());
  }
  return _statistics;
}

double GlobalLeaderboardsService::Now() const {
  engine::World* world = _container ? _container->GetWorld() : nullptr;
  // Without a world the clock reads 0.
  return world ? world->GetTime().Now() : 0.0;
}

}  // namespace game
