#pragma once
// BackendTypes: the values the game exchanges with the backend service, free of any transport type.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace game {

// A failed backend call. `report` is a readable text for logs; callers of the storages never see it.
struct BackendError {
  int status = 0;  // 0 when no HTTP reply came (service down, timeout)
  std::string code;
  std::string report;
};

struct BackendAmount {
  std::string currency;
  int64_t amount = 0;
};

struct BackendBalance {
  std::string currency;
  int64_t balance = 0;
};

struct BackendCatalogItem {
  std::string itemId;
  std::string displayName;
  std::vector<BackendAmount> prices;  // catalogue order
  std::vector<BackendAmount> bundle;  // catalogue order
  std::optional<std::string> customData;
  bool consumable = false;
};

struct BackendLeaderboardEntry {
  int64_t position = 0;  // 0-based rank
  std::string playerId;
  std::string displayName;  // empty when the player never set one
  int64_t value = 0;
};

using BackendStringMap = std::map<std::string, std::string>;
using BackendBalanceMap = std::map<std::string, int64_t>;

}  // namespace game
