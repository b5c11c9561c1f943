#pragma once
// Messages: the request and reply bodies of the backend's HTTP API, shared by the service and its client.
// FromJson throws FieldError naming the offending member; ToJson never throws for valid UTF-8 text.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace backend {

// Amounts and balances travel as JSON integers; the game keeps them in 32-bit ints.
inline constexpr int64_t kMaxAmount = 2147483647;
// User data, title data and statistic keys; the keys= query separates them with commas.
inline constexpr size_t kMaxDataKeyBytes = 256;

using StringMap = std::map<std::string, std::string>;
using BalanceMap = std::map<std::string, int64_t>;

struct LoginRequest {
  std::string custom_id;
  bool create_account = false;
  static LoginRequest FromJson(const nlohmann::json& j);
  nlohmann::json ToJson() const;
};

struct LoginReply {
  std::string session_ticket;
  std::string player_id;
  bool newly_created = false;
  int64_t expires_at = 0;  // unix seconds
  static LoginReply FromJson(const nlohmann::json& j);
  nlohmann::json ToJson() const;
};

struct Profile {
  std::string player_id;
  std::string display_name;
  static Profile FromJson(const nlohmann::json& j);
  nlohmann::json ToJson() const;
};

struct DisplayNameRequest {
  std::string display_name;
  static DisplayNameRequest FromJson(const nlohmann::json& j);
  nlohmann::json ToJson() const;
};

// {"data": {key: string}}: user data and title data, both directions.
struct DataMap {
  StringMap data;
  static DataMap FromJson(const nlohmann::json& j);
  nlohmann::json ToJson() const;
};

struct Inventory {
  BalanceMap virtual_currency;
  static Inventory FromJson(const nlohmann::json& j);
  nlohmann::json ToJson() const;
};

struct CurrencyAmount {
  std::string currency;
  int64_t amount = 0;
  static CurrencyAmount FromJson(const nlohmann::json& j, const std::string& path = "");
  nlohmann::json ToJson() const;
};

struct BalanceReply {
  std::string currency;
  int64_t balance = 0;
  static BalanceReply FromJson(const nlohmann::json& j);
  nlohmann::json ToJson() const;
};

struct CatalogItem {
  std::string item_id;
  std::string display_name;
  std::vector<CurrencyAmount> prices;
  std::vector<CurrencyAmount> bundle;
  std::optional<std::string> custom_data;
  bool consumable = false;
  static CatalogItem FromJson(const nlohmann::json& j, const std::string& path);
  nlohmann::json ToJson() const;
};

// PUT /v1/admin/catalog body; also the seed file catalog.json. FromJson also checks what a catalogue needs on
// its own: ids, at least one price and one bundled currency per item, no currency twice in one list.
struct Catalog {
  std::string version;
  std::vector<CatalogItem> items;
  static Catalog FromJson(const nlohmann::json& j);
  nlohmann::json ToJson() const;
};

// GET /v1/catalog reply.
struct CatalogReply {
  std::vector<CatalogItem> items;
  static CatalogReply FromJson(const nlohmann::json& j);
  nlohmann::json ToJson() const;
};

struct PurchaseRequest {
  std::string catalog_version;
  std::string item_id;
  std::string currency;
  int64_t price = 0;
  static PurchaseRequest FromJson(const nlohmann::json& j);
  nlohmann::json ToJson() const;
};

struct PurchaseReply {
  std::vector<CurrencyAmount> granted;
  BalanceMap balances;
  static PurchaseReply FromJson(const nlohmann::json& j);
  nlohmann::json ToJson() const;
};

struct StatisticValue {
  std::string name;
  int64_t value = 0;
};

struct StatisticsRequest {
  std::vector<StatisticValue> statistics;
  static StatisticsRequest FromJson(const nlohmann::json& j);
  nlohmann::json ToJson() const;
};

struct LeaderboardEntry {
  int64_t position = 0;  // 0-based rank
  std::string player_id;
  std::string display_name;
  int64_t value = 0;
};

struct LeaderboardReply {
  std::vector<LeaderboardEntry> entries;
  static LeaderboardReply FromJson(const nlohmann::json& j);
  nlohmann::json ToJson() const;
};

// PUT /v1/admin/currencies body (a JSON array); also the seed file currencies.json. FromJson checks the codes
// and refuses one given twice.
struct CurrencyDefinition {
  std::string code;
  int64_t initial = 0;
};

struct CurrencyList {
  std::vector<CurrencyDefinition> currencies;
  static CurrencyList FromJson(const nlohmann::json& j);
  nlohmann::json ToJson() const;
};

// Text checks shared by the service and the seeder.
bool IsValidUtf8(const std::string& text);
bool IsValidCurrencyCode(const std::string& code);
// 1 to kMaxDataKeyBytes bytes, no comma.
bool IsValidDataKey(const std::string& key);

}  // namespace backend
