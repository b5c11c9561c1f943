#include "game/cloud/GlobalLeaderboardsService.h"

#include "engine/core/World.h"

namespace game {

void GlobalLeaderboardsService::Get(const std::string& name,
                                    std::function<void(const Leaderboard&)> onSuccess,
                                    std::function<void()> onError) {
  const double now = Now();
  auto last = _lastGet.find(name);
  auto stored = _history.find(name);
  if (last != _lastGet.end() && now - last->second < kCacheSeconds && stored != _history.end()) {
    if (onSuccess) onSuccess(stored->second);
    return;
  }
  _lastGet[name] = now;
  _statistics->GetLeaderboard(
      name,
      [this, name, onSuccess = std::move(onSuccess)](const Leaderboard& result) {
        _history[name] = result;
        if (onSuccess) onSuccess(result);
      },
      [onError = std::move(onError)] {
        if (onError) onError();
      });
}

double GlobalLeaderboardsService::Now() const {
  engine::World* world = _container ? _container->GetWorld() : nullptr;
  return world ? world->GetTime().Now() : 0.0;
}

}  // namespace game
