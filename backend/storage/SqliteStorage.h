#pragma once
// SqliteStorage: the IStorage of one SQLite file in WAL mode. Reads run on a small pool of reader
// connections; every write goes through the one writer connection, so writes are applied one at a time in the
// order they reach it.

#include "backend/storage/IStorage.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace backend {

class SqliteConnection;
class WriteQueue;

struct StorageOptions {
  std::string path;
  // FULL syncs the WAL on every commit (survives power loss); NORMAL survives a crash or kill of the process.
  bool fullSync = false;
  int readers = 4;
};

class SqliteStorage final : public IStorage {
 public:
  // Opens (creating and migrating when needed) the database; nullptr and `error` set on failure.
  static std::unique_ptr<SqliteStorage> Open(const StorageOptions& options, std::string* error);
  ~SqliteStorage() override;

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
  class ReaderLease;
  SqliteStorage() = default;

  template <typename T, typename F>
  StorageResult<T> Write(const char* what, F&& body);
  template <typename T, typename F>
  StorageResult<T> Read(const char* what, F&& body);

  std::optional<StorageError> PutCatalogIn(SqliteConnection& db, const Catalog& catalog);
  void PutCurrenciesIn(SqliteConnection& db, const CurrencyList& currencies);
  void PutTitleDataIn(SqliteConnection& db, const StringMap& data);

  bool _created = false;
  std::string _path;
  int64_t _statisticSequence = 0;  // touched only by the writer thread; orders equal leaderboard values
  std::unique_ptr<SqliteConnection> _writer;
  std::unique_ptr<WriteQueue> _writes;  // declared after _writer: stops before the connection closes

  std::mutex _readMutex;
  std::condition_variable _readAvailable;
  std::vector<std::unique_ptr<SqliteConnection>> _idleReaders;
};

}  // namespace backend
