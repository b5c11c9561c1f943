/*
 * Sends statistics to the backend and builds a small leaderboard from its reply. Rows are sorted
 * by position, named, stripped of duplicate names and clamped to int before success receives them.
 */
#include "game/cloud/BackendTitleStatisticsStorage.h"

#include "game/cloud/BackendAmounts.h"
#include "game/platform/IBackend.h"

#include <algorithm>
#include <utility>

namespace game {

void BackendTitleStatisticsStorage::Construct(IBackend& backend) {
  _backend = &backend;
}

void BackendTitleStatisticsStorage::UpdateStatistics(const std::string& name, int value) {
  // Both callbacks are null, so the caller learns nothing of the outcome.
  _backend->UpdateStatistic(name, value, nullptr, nullptr);
}

void BackendTitleStatisticsStorage::GetLeaderboard(const std::string& name,
                                                   std::function<void(const Leaderboard&)> success,
                                                   std::function<void()> error) {
  _backend->GetLeaderboard(
      name, 0, kLeaderboardSize,
      [success = std::move(success)](std::vector<BackendLeaderboardEntry> entries) {
        // Sorting first lets the duplicate check below keep the better placed row; equal positions
        // stay in reply order.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.position < b.position; });
        Leaderboard board;
        for (const auto& entry : entries) {
          if (board.size() == static_cast<size_t>(kLeaderboardSize)) break;
          const std::string& key = entry.displayName.empty() ? entry.playerId : entry.displayName;
          // Two rows under one name: the better placed one keeps it.
          bool taken =
              std::any_of(board.begin(), board.end(), [&](const auto& row) { return row.first == key; });
          // Dropped duplicates are not made up for by another request: Ann, Ann, Bob gives a board
          // of two rows.
          if (!taken) board.emplace_back(key, BackendAmounts::ToInt(entry.value));
        }
        if (success) success(board);
      },
      [error = std::move(error)](const BackendError&) {
        if (error) error();
      });
}

}  // namespace game
