#pragma once
// SqliteStorage: every account, balance, record, catalogue and leaderboard of the backend in one SQLite file.
// Reads run on a small pool of reader connections; every write goes through the one writer connection, so
// writes are applied one at a time in the order they reach it.

#include "backend/api/Messages.h"
#include "backend/storage/Result.h"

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

class SqliteStorage {
 public:
  // Opens (creating and migrating when needed) the database; nullptr and `error` set on failure.
  static std::unique_ptr<SqliteStorage> Open(const StorageOptions& options, std::string* error);
  ~SqliteStorage();

  // True when this Open created the schema in an empty database.
  bool WasCreated() const { return _created; }

  Result<LoginOutcome> LoginCustom(const std::string& customId, bool create, const std::string& ticketHash,
                                   int64_t now, int64_t expiresAt);
  // The player a ticket belongs to, or 401.
  Result<std::string> SessionPlayer(const std::string& ticketHash, int64_t now);

  Result<Profile> GetProfile(const std::string& playerId);
  // `name` is already trimmed and checked; `nameKey` is its case-folded form used for uniqueness.
  Result<Done> SetDisplayName(const std::string& playerId, const std::string& name,
                              const std::string& nameKey);

  Result<StringMap> GetUserData(const std::string& playerId, const std::vector<std::string>& keys);
  Result<Done> SetUserData(const std::string& playerId, const StringMap& data);

  Result<BalanceMap> GetInventory(const std::string& playerId);
  // Adds (or subtracts) `amount` >= 0; returns the new balance.
  Result<int64_t> ChangeCurrency(const std::string& playerId, const std::string& currency, int64_t amount,
                                 bool subtract);
  Result<PurchaseReply> Purchase(const std::string& playerId, const PurchaseRequest& request);

  Result<StringMap> GetTitleData(const std::vector<std::string>& keys);
  Result<std::vector<CatalogItem>> GetCatalog(const std::string& version);

  Result<Done> AddStatistics(const std::string& playerId, const std::vector<StatisticValue>& values);
  Result<std::vector<LeaderboardEntry>> GetLeaderboard(const std::string& name, int64_t start, int64_t max);

  Result<Done> PutTitleData(const StringMap& data);
  Result<Done> PutCatalog(const Catalog& catalog);
  Result<Done> PutCurrencies(const CurrencyList& currencies);
  Result<Done> ApplySeed(const SeedData& seed);

 private:
  class ReaderLease;
  SqliteStorage() = default;

  template <typename T, typename F>
  Result<T> Write(const char* what, F&& body);
  template <typename T, typename F>
  Result<T> Read(const char* what, F&& body);

  std::optional<ApiError> PutCatalogIn(SqliteConnection& db, const Catalog& catalog);
  std::optional<ApiError> PutCurrenciesIn(SqliteConnection& db, const CurrencyList& currencies);
  std::optional<ApiError> PutTitleDataIn(SqliteConnection& db, const StringMap& data);

  bool _created = false;
  int64_t _statisticSequence = 0;  // touched only by the writer thread; orders equal leaderboard values
  std::unique_ptr<SqliteConnection> _writer;
  std::unique_ptr<WriteQueue> _writes;  // declared after _writer: stops before the connection closes

  std::mutex _readMutex;
  std::condition_variable _readAvailable;
  std::vector<std::unique_ptr<SqliteConnection>> _idleReaders;
};

}  // namespace backend
