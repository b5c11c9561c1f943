#pragma once
// PgStorage: the IStorage of a PostgreSQL database, shared safely by any number of service nodes. Requests
// borrow a connection from a fixed pool; money moves in single conditional statements or in transactions that
// lock the player's balance rows in one order, so no interleaving on any node can overdraw or deadlock.

#include "backend/storage/IStorage.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace backend {

class PgConnection;

struct PgStorageOptions {
  std::string url;  // postgresql://user[:password]@host[:port]/database[?options]
  int connections = 16;
  // Money always commits durably. Other writes do too when set; otherwise they may return before their WAL
  // reaches the disk (a crash of the database machine can lose the last ones, a crash of this process none).
  bool fullSync = false;
};

class PgStorage final : public IStorage {
 public:
  // Connects the pool and creates or migrates the schema; nullptr and `error` set on failure.
  static std::unique_ptr<PgStorage> Open(const PgStorageOptions& options, std::string* error);
  ~PgStorage() override;

  bool WasCreated() const override { return _created; }
  StorageResult<Done> CheckReady() override;

  StorageResult<LoginOutcome> LoginCustom(const std::string& customId, bool create,
                                          const std::string& ticketHash, int64_t now,
                                          int64_t expiresAt) override;
  StorageResult<Session> GetSession(const std::string& ticketHash, int64_t now) override;

  StorageResult<Profile> GetProfile(const std::string& playerId) override;
  StorageResult<Done> SetDisplayName(const std::string& playerId, const std::string& name,
                                     const std::string& nameKey) override;

  StorageResult<StringMap> GetUserData(const std::string& playerId,
                                       const std::vector<std::string>& keys) override;
  StorageResult<Done> SetUserData(const std::string& playerId, const StringMap& data) override;

  StorageResult<BalanceMap> GetInventory(const std::string& playerId) override;
  StorageResult<int64_t> ChangeCurrency(const std::string& playerId, const std::string& currency,
                                        int64_t amount, bool subtract) override;
  StorageResult<int64_t> Grant(const std::string& playerId, const std::string& currency, int64_t amount,
                               const GrantRules& rules) override;
  StorageResult<int64_t> GrantRefusals(const std::string& playerId) override;
  StorageResult<PurchaseReply> Purchase(const std::string& playerId, const PurchaseRequest& request) override;

  StorageResult<StringMap> GetTitleData(const std::vector<std::string>& keys) override;
  StorageResult<std::vector<CatalogItem>> GetCatalog(const std::string& version) override;

  StorageResult<Done> AddStatistics(const std::string& playerId,
                                    const std::vector<StatisticValue>& values) override;
  StorageResult<std::vector<LeaderboardEntry>> GetLeaderboard(const std::string& name, int64_t start,
                                                              int64_t max) override;

  StorageResult<Done> PutTitleData(const StringMap& data) override;
  StorageResult<Done> PutCatalog(const Catalog& catalog) override;
  StorageResult<Done> PutCurrencies(const CurrencyList& currencies) override;
  StorageResult<Done> ApplySeed(const SeedData& seed) override;

 private:
  class Lease;
  PgStorage() = default;

  // How the commits of an operation must reach the disk: reads do not care.
  enum class Commit { Read, Durable, Relaxed };
  // Runs `body` on a pooled connection set for `commit`; a deadlock or serialization failure runs it again.
  template <typename T, typename F>
  StorageResult<T> Use(const char* what, Commit commit, F&& body);
  void RemoveExpiredSessions(PgConnection& db, int64_t now);

  bool _created = false;
  bool _fullSync = false;
  std::string _label;  // the URL without its password
  std::atomic<int64_t> _lastSessionSweep{0};

  std::mutex _poolMutex;
  std::condition_variable _poolAvailable;
  std::vector<std::unique_ptr<PgConnection>> _idle;
};

}  // namespace backend
