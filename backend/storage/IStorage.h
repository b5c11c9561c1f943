#pragma once
// IStorage: what the backend service needs of its store: accounts, sessions, records, balances, catalogue and
// leaderboards. Every operation is atomic and answers a value or a StorageError; requests reach it already
// checked, so a store enforces only what needs its data (existence, uniqueness, balances).

#include "backend/api/Messages.h"
#include "backend/storage/StorageError.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace backend {

struct Session {
  std::string player_id;
  int64_t expires_at = 0;  // Unix seconds
};

struct LoginOutcome {
  std::string player_id;
  bool newly_created = false;
};

// Everything a seed loads, applied in one transaction.
struct SeedData {
  StringMap titleData;
  CurrencyList currencies;
  std::optional<Catalog> catalog;
};

// What a player may grant itself: each grant at most `largest`, together at most `perWindow` in the window
// that began at `windowStart` (a grant in a later window starts a new count).
struct GrantRules {
  int64_t largest = 0;
  int64_t perWindow = 0;
  int64_t windowStart = 0;
  int64_t now = 0;
};

class IStorage {
 public:
  virtual ~IStorage() = default;

  // True when opening this store created it empty.
  virtual bool WasCreated() const = 0;
  // Done when the store answers a query now; Failed names why not (unreachable, damaged, replaced).
  virtual StorageResult<Done> CheckReady() = 0;

  // Finds the account of `customId` (making it when `create`, with every currency at its starting balance)
  // and opens a session for it. AccountNotFound without `create`.
  virtual StorageResult<LoginOutcome> LoginCustom(const std::string& customId, bool create,
                                                  const std::string& ticketHash, int64_t now,
                                                  int64_t expiresAt) = 0;
  // The session of a ticket hash: its player and expiry; SessionUnknown or SessionExpired (expired when `now`
  // >= its expiry). Sessions end only by expiring.
  virtual StorageResult<Session> GetSession(const std::string& ticketHash, int64_t now) = 0;

  virtual StorageResult<Profile> GetProfile(const std::string& playerId) = 0;
  // `nameKey` is the case-folded form of `name` that must be unique among players (NameTaken).
  virtual StorageResult<Done> SetDisplayName(const std::string& playerId, const std::string& name,
                                             const std::string& nameKey) = 0;

  // Keys the player has no value for are absent from the map.
  virtual StorageResult<StringMap> GetUserData(const std::string& playerId,
                                               const std::vector<std::string>& keys) = 0;
  virtual StorageResult<Done> SetUserData(const std::string& playerId, const StringMap& data) = 0;

  // Every defined currency, untouched ones at their starting balance.
  virtual StorageResult<BalanceMap> GetInventory(const std::string& playerId) = 0;
  // Adds (or subtracts) `amount` >= 0 and returns the new balance; UnknownCurrency, InsufficientFunds or
  // BalanceLimit leave it unchanged.
  virtual StorageResult<int64_t> ChangeCurrency(const std::string& playerId, const std::string& currency,
                                                int64_t amount, bool subtract) = 0;
  // Adds `amount` >= 0 as ChangeCurrency does, counted against the player's grants of that currency in the
  // window; GrantTooLarge or GrantLimitReached change nothing but the player's refusal count.
  virtual StorageResult<int64_t> Grant(const std::string& playerId, const std::string& currency,
                                       int64_t amount, const GrantRules& rules) = 0;
  // How many grants of the player were refused so far; 0 for a player never refused.
  virtual StorageResult<int64_t> GrantRefusals(const std::string& playerId) = 0;
  // Takes the price and grants the bundle together, or changes nothing: ItemNotFound, PriceMismatch,
  // InsufficientFunds, BalanceLimit.
  virtual StorageResult<PurchaseReply> Purchase(const std::string& playerId,
                                                const PurchaseRequest& request) = 0;

  // Keys the title has no value for are absent from the map.
  virtual StorageResult<StringMap> GetTitleData(const std::vector<std::string>& keys) = 0;
  // The items in catalogue order; CatalogNotFound for an unknown version.
  virtual StorageResult<std::vector<CatalogItem>> GetCatalog(const std::string& version) = 0;

  // Adds each value to the player's statistic of that name; a value reached later ranks after an equal one.
  virtual StorageResult<Done> AddStatistics(const std::string& playerId,
                                            const std::vector<StatisticValue>& values) = 0;
  // Up to `max` entries from 0-based position `start`, highest value first.
  virtual StorageResult<std::vector<LeaderboardEntry>> GetLeaderboard(const std::string& name, int64_t start,
                                                                      int64_t max) = 0;

  virtual StorageResult<Done> PutTitleData(const StringMap& data) = 0;
  // Replaces the items of that version; UnknownCurrency when an item names an undefined currency.
  virtual StorageResult<Done> PutCatalog(const Catalog& catalog) = 0;
  virtual StorageResult<Done> PutCurrencies(const CurrencyList& currencies) = 0;
  // Currencies, then title data, then the catalogue, all or nothing.
  virtual StorageResult<Done> ApplySeed(const SeedData& seed) = 0;
};

}  // namespace backend
