#pragma once
// GlobalLeaderboardsService: the global kill leaderboard with its short-lived cache. Its behaviour arrives
// with its feature.

namespace game {

class GlobalLeaderboardsService {};

}  // namespace game
