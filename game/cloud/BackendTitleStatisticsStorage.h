/*
 * Writes a statistic and reads a leaderboard through one backend, which Construct must supply
 * first.
 */
#pragma once
// BackendTitleStatisticsStorage: ITitleStatisticsStorage over the backend service.

#include "game/cloud/ITitleStatisticsStorage.h"
#include "game/platform/IBackend.h"

namespace game {

class BackendTitleStatisticsStorage : public ITitleStatisticsStorage {
 public:
  // Serves both as the number of rows requested and as the cap on the finished board.
  static constexpr int kLeaderboardSize = 6;

  void Construct(IBackend& backend);

  void UpdateStatistics(const std::string& name, int value) override;
  void GetLeaderboard(const std::string& name, std::function<void(const Leaderboard&)> success,
                      std::function<void()> error) override;

 private:
  // Not owned; it must outlive the calls made here.
  IBackend* _backend = nullptr;
};

}  // namespace game
