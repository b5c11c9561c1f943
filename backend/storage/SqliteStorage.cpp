#include "backend/storage/SqliteStorage.h"

#include "backend/storage/SqliteConnection.h"
#include "backend/storage/SqliteSchema.h"
#include "backend/storage/StoredForm.h"
#include "backend/storage/WriteQueue.h"
#include "engine/log/Log.h"

#include <fmt/format.h>
#include <sodium.h>

namespace backend {
namespace {

using nlohmann::json;

StorageError Refused(StorageFailure failure, std::string message) {
  return StorageError{failure, std::move(message)};
}

std::optional<int64_t> CurrencyInitial(SqliteConnection& db, const std::string& code) {
  auto q = db.Prepare("SELECT initial FROM currencies WHERE code = ?");
  q.Bind(1, code);
  if (!q.Step()) return std::nullopt;
  return q.Int(0);
}

// A balance row appears the first time it is touched; until then the currency's starting balance holds.
int64_t LockedBalance(SqliteConnection& db, const std::string& playerId, const std::string& code) {
  auto ensure = db.Prepare(
      "INSERT OR IGNORE INTO balances (player_id, currency, balance) SELECT ?, code, initial FROM currencies "
      "WHERE code = ?");
  ensure.Bind(1, playerId).Bind(2, code).Run();
  auto q = db.Prepare("SELECT balance FROM balances WHERE player_id = ? AND currency = ?");
  q.Bind(1, playerId).Bind(2, code);
  if (!q.Step()) throw SqliteError("balance row missing for " + code, SQLITE_ERROR);
  return q.Int(0);
}

void StoreBalance(SqliteConnection& db, const std::string& playerId, const std::string& code,
                  int64_t balance) {
  auto q = db.Prepare("UPDATE balances SET balance = ? WHERE player_id = ? AND currency = ?");
  q.Bind(1, balance).Bind(2, playerId).Bind(3, code).Run();
}

BalanceMap InventoryOf(SqliteConnection& db, const std::string& playerId) {
  auto q = db.Prepare(
      "SELECT c.code, COALESCE(b.balance, c.initial) FROM currencies c LEFT JOIN balances b "
      "ON b.currency = c.code AND b.player_id = ? ORDER BY c.code");
  q.Bind(1, playerId);
  BalanceMap balances;
  while (q.Step()) balances[q.Text(0)] = q.Int(1);
  return balances;
}

}  // namespace

// Borrows one reader connection for the length of a read.
class SqliteStorage::ReaderLease {
 public:
  explicit ReaderLease(SqliteStorage& storage) : _storage(storage) {
    std::unique_lock lock(_storage._readMutex);
    _storage._readAvailable.wait(lock, [&] { return !_storage._idleReaders.empty(); });
    _connection = std::move(_storage._idleReaders.back());
    _storage._idleReaders.pop_back();
  }
  ~ReaderLease() {
    {
      std::lock_guard lock(_storage._readMutex);
      _storage._idleReaders.push_back(std::move(_connection));
    }
    _storage._readAvailable.notify_one();
  }
  ReaderLease(const ReaderLease&) = delete;
  ReaderLease& operator=(const ReaderLease&) = delete;
  SqliteConnection& Connection() { return *_connection; }

 private:
  SqliteStorage& _storage;
  std::unique_ptr<SqliteConnection> _connection;
};

std::unique_ptr<SqliteStorage> SqliteStorage::Open(const StorageOptions& options, std::string* error) {
  if (sodium_init() < 0) {
    *error = "libsodium could not be initialised";
    return nullptr;
  }
  std::unique_ptr<SqliteStorage> storage(new SqliteStorage());
  storage->_path = options.path;
  try {
    storage->_writer = std::make_unique<SqliteConnection>(options.path, true);
    SqliteConnection& db = *storage->_writer;
    std::string mode = [&] {
      auto q = db.Prepare("PRAGMA journal_mode=WAL");
      q.Step();
      return q.Text(0);
    }();
    if (mode != "wal")
      throw SqliteError("cannot switch the database to WAL mode (got " + mode + ")", SQLITE_ERROR);
    db.Exec(options.fullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    db.Exec("PRAGMA foreign_keys=ON");
    storage->_created = SqliteSchema::Migrate(db);
    {
      auto q = db.Prepare("SELECT COALESCE(MAX(reached), 0) FROM statistics");
      q.Step();
      storage->_statisticSequence = q.Int(0);
    }
    storage->_writes = std::make_unique<WriteQueue>(db);
    for (int i = 0; i < std::max(1, options.readers); ++i) {
      auto reader = std::make_unique<SqliteConnection>(options.path, false);
      reader->Exec("PRAGMA query_only=1");
      storage->_idleReaders.push_back(std::move(reader));
    }
  } catch (const SqliteError& e) {
    // Say which file: "file is not a database" alone does not tell an operator where to look.
    *error = e.what();
    if (error->find(options.path) == std::string::npos) *error = options.path + ": " + *error;
    return nullptr;
  }
  return storage;
}

SqliteStorage::~SqliteStorage() = default;

StorageResult<Done> SqliteStorage::CheckReady() {
  // A fresh connection reads the file as it is now: one deleted, replaced or overwritten since the start
  // fails here even while the pooled connections still hold the old one open.
  try {
    SqliteConnection probe(_path, false);
    auto q = probe.Prepare("SELECT version FROM schema_version");
    if (!q.Step()) return Refused(StorageFailure::Failed, _path + " has no schema version");
    return Done{};
  } catch (const SqliteError& e) {
    return Refused(StorageFailure::Failed, e.what());
  }
}

template <typename T, typename F>
StorageResult<T> SqliteStorage::Write(const char* what, F&& body) {
  std::optional<StorageResult<T>> result;
  std::function<void(SqliteConnection&)> job = [&](SqliteConnection& db) {
    try {
      result.emplace(body(db));
    } catch (const std::exception& e) {
      engine::log::Error("SqliteStorage: {} failed: {}", what, e.what());
      result.emplace(Refused(StorageFailure::Failed, fmt::format("{} failed in storage", what)));
    }
  };
  if (!_writes->Submit(job) || !result) {
    return Refused(StorageFailure::Failed, fmt::format("{} could not be saved", what));
  }
  return std::move(*result);
}

template <typename T, typename F>
StorageResult<T> SqliteStorage::Read(const char* what, F&& body) {
  ReaderLease lease(*this);
  try {
    return body(lease.Connection());
  } catch (const std::exception& e) {
    engine::log::Error("SqliteStorage: {} failed: {}", what, e.what());
    return Refused(StorageFailure::Failed, fmt::format("{} failed in storage", what));
  }
}

StorageResult<LoginOutcome> SqliteStorage::LoginCustom(const std::string& customId, bool create,
                                                       const std::string& ticketHash, int64_t now,
                                                       int64_t expiresAt) {
  return Write<LoginOutcome>("login", [&](SqliteConnection& db) -> StorageResult<LoginOutcome> {
    Transaction txn(db);
    LoginOutcome outcome;
    auto find = db.Prepare("SELECT player_id FROM players WHERE custom_id = ?");
    find.Bind(1, customId);
    if (find.Step()) {
      outcome.player_id = find.Text(0);
    } else if (!create) {
      return Refused(StorageFailure::AccountNotFound,
                     "no account has this custom id; log in with create_account");
    } else {
      outcome.newly_created = true;
      for (int attempt = 0; outcome.player_id.empty(); ++attempt) {
        std::string id = StoredForm::NewPlayerId();
        auto taken = db.Prepare("SELECT 1 FROM players WHERE player_id = ?");
        taken.Bind(1, id);
        if (!taken.Step()) outcome.player_id = id;
        if (attempt > 100) throw SqliteError("could not find a free player id", SQLITE_ERROR);
      }
      db.Prepare("INSERT INTO players (player_id, custom_id, created_at) VALUES (?, ?, ?)")
          .Bind(1, outcome.player_id)
          .Bind(2, customId)
          .Bind(3, now)
          .Run();
      db.Prepare(
            "INSERT INTO balances (player_id, currency, balance) SELECT ?, code, initial FROM currencies")
          .Bind(1, outcome.player_id)
          .Run();
    }
    db.Prepare("DELETE FROM sessions WHERE expires_at <= ?").Bind(1, now).Run();
    db.Prepare("INSERT INTO sessions (ticket_hash, player_id, expires_at) VALUES (?, ?, ?)")
        .BindBlob(1, ticketHash.data(), ticketHash.size())
        .Bind(2, outcome.player_id)
        .Bind(3, expiresAt)
        .Run();
    txn.Commit();
    return outcome;
  });
}

StorageResult<Session> SqliteStorage::GetSession(const std::string& ticketHash, int64_t now) {
  return Read<Session>("session check", [&](SqliteConnection& db) -> StorageResult<Session> {
    auto q = db.Prepare("SELECT player_id, expires_at FROM sessions WHERE ticket_hash = ?");
    q.BindBlob(1, ticketHash.data(), ticketHash.size());
    if (!q.Step())
      return Refused(StorageFailure::SessionUnknown, "the session ticket is not known; log in again");
    if (q.Int(1) <= now)
      return Refused(StorageFailure::SessionExpired, "the session ticket has expired; log in again");
    return Session{q.Text(0), q.Int(1)};
  });
}

StorageResult<Profile> SqliteStorage::GetProfile(const std::string& playerId) {
  return Read<Profile>("profile read", [&](SqliteConnection& db) -> StorageResult<Profile> {
    auto q = db.Prepare("SELECT COALESCE(display_name, '') FROM players WHERE player_id = ?");
    q.Bind(1, playerId);
    if (!q.Step()) return Refused(StorageFailure::AccountNotFound, "the account no longer exists");
    return Profile{playerId, q.Text(0)};
  });
}

StorageResult<Done> SqliteStorage::SetDisplayName(const std::string& playerId, const std::string& name,
                                                  const std::string& nameKey) {
  return Write<Done>("display name update", [&](SqliteConnection& db) -> StorageResult<Done> {
    Transaction txn(db);
    auto taken = db.Prepare("SELECT 1 FROM players WHERE name_key = ? AND player_id <> ?");
    taken.Bind(1, nameKey).Bind(2, playerId);
    if (taken.Step())
      return Refused(StorageFailure::NameTaken, "another player already uses this display name");
    db.Prepare("UPDATE players SET display_name = ?, name_key = ? WHERE player_id = ?")
        .Bind(1, name)
        .Bind(2, nameKey)
        .Bind(3, playerId)
        .Run();
    txn.Commit();
    return Done{};
  });
}

StorageResult<StringMap> SqliteStorage::GetUserData(const std::string& playerId,
                                                    const std::vector<std::string>& keys) {
  return Read<StringMap>("user data read", [&](SqliteConnection& db) -> StorageResult<StringMap> {
    StringMap data;
    for (const auto& key : keys) {
      auto q = db.Prepare("SELECT value FROM user_data WHERE player_id = ? AND key = ?");
      q.Bind(1, playerId).Bind(2, key);
      if (q.Step()) data[key] = q.Text(0);
    }
    return data;
  });
}

StorageResult<Done> SqliteStorage::SetUserData(const std::string& playerId, const StringMap& data) {
  return Write<Done>("user data write", [&](SqliteConnection& db) -> StorageResult<Done> {
    Transaction txn(db);
    for (const auto& [key, value] : data) {
      db.Prepare(
            "INSERT INTO user_data (player_id, key, value) VALUES (?, ?, ?) "
            "ON CONFLICT (player_id, key) DO UPDATE SET value = excluded.value")
          .Bind(1, playerId)
          .Bind(2, key)
          .Bind(3, value)
          .Run();
    }
    txn.Commit();
    return Done{};
  });
}

StorageResult<BalanceMap> SqliteStorage::GetInventory(const std::string& playerId) {
  return Read<BalanceMap>("inventory read", [&](SqliteConnection& db) -> StorageResult<BalanceMap> {
    return InventoryOf(db, playerId);
  });
}

StorageResult<int64_t> SqliteStorage::ChangeCurrency(const std::string& playerId, const std::string& currency,
                                                     int64_t amount, bool subtract) {
  return Write<int64_t>("currency change", [&](SqliteConnection& db) -> StorageResult<int64_t> {
    Transaction txn(db);
    if (!CurrencyInitial(db, currency)) {
      return Refused(StorageFailure::UnknownCurrency,
                     fmt::format("'{}' is not a defined currency", currency));
    }
    int64_t balance = LockedBalance(db, playerId, currency);
    int64_t next = subtract ? balance - amount : balance + amount;
    if (next < 0) {
      return Refused(StorageFailure::InsufficientFunds,
                     fmt::format("balance of {} is {}, cannot subtract {}", currency, balance, amount));
    }
    if (next > kMaxAmount) {
      return Refused(StorageFailure::BalanceLimit,
                     fmt::format("balance of {} cannot exceed {}", currency, kMaxAmount));
    }
    StoreBalance(db, playerId, currency, next);
    txn.Commit();
    return next;
  });
}

namespace {

constexpr const char* kGrantWindowSql =
    "INSERT INTO grant_windows (player_id, currency, window_start, total) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (player_id, currency) DO UPDATE SET total = CASE WHEN grant_windows.window_start = "
    "excluded.window_start THEN grant_windows.total + excluded.total ELSE excluded.total END, window_start = "
    "excluded.window_start WHERE grant_windows.window_start <> excluded.window_start OR grant_windows.total "
    "+ "
    "excluded.total <= ?5 RETURNING total";

void CountRefusal(SqliteConnection& db, const std::string& playerId, int64_t now) {
  db.Prepare(
        "INSERT INTO grant_refusals (player_id, count, last_at) VALUES (?, 1, ?) ON CONFLICT (player_id) DO "
        "UPDATE SET count = count + 1, last_at = excluded.last_at")
      .Bind(1, playerId)
      .Bind(2, now)
      .Run();
}

}  // namespace

StorageResult<int64_t> SqliteStorage::Grant(const std::string& playerId, const std::string& currency,
                                            int64_t amount, const GrantRules& rules) {
  return Write<int64_t>("grant", [&](SqliteConnection& db) -> StorageResult<int64_t> {
    std::optional<StorageError> refusal;
    {
      Transaction txn(db);
      if (!CurrencyInitial(db, currency)) {
        return Refused(StorageFailure::UnknownCurrency,
                       fmt::format("'{}' is not a defined currency", currency));
      }
      if (amount > rules.largest) {
        refusal = Refused(StorageFailure::GrantTooLarge,
                          fmt::format("a grant of {} may add at most {}", currency, rules.largest));
      } else {
        int64_t next = LockedBalance(db, playerId, currency) + amount;
        if (next > kMaxAmount) {
          return Refused(StorageFailure::BalanceLimit,
                         fmt::format("balance of {} cannot exceed {}", currency, kMaxAmount));
        }
        StoreBalance(db, playerId, currency, next);
        bool within = amount == 0;
        if (!within && amount <= rules.perWindow) {
          // Its changes are made by the first step; the statement must be done before the savepoint ends.
          auto window = db.Prepare(kGrantWindowSql);
          window.Bind(1, playerId)
              .Bind(2, currency)
              .Bind(3, rules.windowStart)
              .Bind(4, amount)
              .Bind(5, rules.perWindow);
          within = window.Step();
        }
        if (within) {
          txn.Commit();
          return next;
        }
        refusal = Refused(StorageFailure::GrantLimitReached,
                          fmt::format("grants of {} may add at most {} per hour", currency, rules.perWindow));
      }
    }  // a refused grant leaves the balance and the window as they were
    Transaction count(db);
    CountRefusal(db, playerId, rules.now);
    count.Commit();
    return *refusal;
  });
}

StorageResult<int64_t> SqliteStorage::GrantRefusals(const std::string& playerId) {
  return Read<int64_t>("grant refusal count", [&](SqliteConnection& db) -> StorageResult<int64_t> {
    auto q = db.Prepare("SELECT count FROM grant_refusals WHERE player_id = ?");
    q.Bind(1, playerId);
    return q.Step() ? q.Int(0) : 0;
  });
}

StorageResult<PurchaseReply> SqliteStorage::Purchase(const std::string& playerId,
                                                     const PurchaseRequest& request) {
  return Write<PurchaseReply>("purchase", [&](SqliteConnection& db) -> StorageResult<PurchaseReply> {
    Transaction txn(db);
    auto item = db.Prepare("SELECT prices, bundle FROM catalog_items WHERE version = ? AND item_id = ?");
    item.Bind(1, request.catalog_version).Bind(2, request.item_id);
    if (!item.Step()) {
      return Refused(StorageFailure::ItemNotFound, fmt::format("catalogue '{}' has no item '{}'",
                                                               request.catalog_version, request.item_id));
    }
    auto prices = StoredForm::AmountsFromText(item.Text(0));
    auto bundle = StoredForm::AmountsFromText(item.Text(1));
    const CurrencyAmount* price = nullptr;
    for (const auto& p : prices) {
      if (p.currency == request.currency) price = &p;
    }
    if (!price || price->amount != request.price) {
      return Refused(
          StorageFailure::PriceMismatch,
          fmt::format("item '{}' does not cost {} {}", request.item_id, request.price, request.currency));
    }
    int64_t balance = LockedBalance(db, playerId, request.currency);
    if (balance < request.price) {
      return Refused(
          StorageFailure::InsufficientFunds,
          fmt::format("balance of {} is {}, the item costs {}", request.currency, balance, request.price));
    }
    StoreBalance(db, playerId, request.currency, balance - request.price);
    for (const auto& grant : bundle) {
      int64_t next = LockedBalance(db, playerId, grant.currency) + grant.amount;
      if (next > kMaxAmount) {
        return Refused(StorageFailure::BalanceLimit,
                       fmt::format("balance of {} cannot exceed {}", grant.currency, kMaxAmount));
      }
      StoreBalance(db, playerId, grant.currency, next);
    }
    PurchaseReply reply{bundle, InventoryOf(db, playerId)};
    txn.Commit();
    return reply;
  });
}

StorageResult<StringMap> SqliteStorage::GetTitleData(const std::vector<std::string>& keys) {
  return Read<StringMap>("title data read", [&](SqliteConnection& db) -> StorageResult<StringMap> {
    StringMap data;
    for (const auto& key : keys) {
      auto q = db.Prepare("SELECT value FROM title_data WHERE key = ?");
      q.Bind(1, key);
      if (q.Step()) data[key] = q.Text(0);
    }
    return data;
  });
}

StorageResult<std::vector<CatalogItem>> SqliteStorage::GetCatalog(const std::string& version) {
  return Read<std::vector<CatalogItem>>(
      "catalogue read", [&](SqliteConnection& db) -> StorageResult<std::vector<CatalogItem>> {
        auto known = db.Prepare("SELECT 1 FROM catalogs WHERE version = ?");
        known.Bind(1, version);
        if (!known.Step())
          return Refused(StorageFailure::CatalogNotFound,
                         fmt::format("no catalogue has version '{}'", version));
        auto q = db.Prepare(
            "SELECT item_id, display_name, prices, bundle, custom_data, consumable FROM catalog_items "
            "WHERE version = ? ORDER BY position");
        q.Bind(1, version);
        std::vector<CatalogItem> items;
        while (q.Step()) {
          CatalogItem item;
          item.item_id = q.Text(0);
          item.display_name = q.Text(1);
          item.prices = StoredForm::AmountsFromText(q.Text(2));
          item.bundle = StoredForm::AmountsFromText(q.Text(3));
          if (!q.IsNull(4)) item.custom_data = q.Text(4);
          item.consumable = q.Int(5) != 0;
          items.push_back(std::move(item));
        }
        return items;
      });
}

StorageResult<Done> SqliteStorage::AddStatistics(const std::string& playerId,
                                                 const std::vector<StatisticValue>& values) {
  return Write<Done>("statistics update", [&](SqliteConnection& db) -> StorageResult<Done> {
    Transaction txn(db);
    int64_t sequence = _statisticSequence;
    for (const auto& stat : values) {
      if (stat.value == 0) continue;  // an unchanged value keeps its place among equals
      db.Prepare(
            "INSERT INTO statistics (player_id, name, value, reached) VALUES (?, ?, ?, ?) "
            "ON CONFLICT (player_id, name) DO UPDATE SET value = value + excluded.value, reached = "
            "excluded.reached")
          .Bind(1, playerId)
          .Bind(2, stat.name)
          .Bind(3, stat.value)
          .Bind(4, ++sequence)
          .Run();
    }
    txn.Commit();
    _statisticSequence = sequence;
    return Done{};
  });
}

StorageResult<std::vector<LeaderboardEntry>> SqliteStorage::GetLeaderboard(const std::string& name,
                                                                           int64_t start, int64_t max) {
  return Read<std::vector<LeaderboardEntry>>(
      "leaderboard read", [&](SqliteConnection& db) -> StorageResult<std::vector<LeaderboardEntry>> {
        auto q = db.Prepare(
            "SELECT s.player_id, COALESCE(p.display_name, ''), s.value FROM statistics s "
            "JOIN players p ON p.player_id = s.player_id WHERE s.name = ? "
            "ORDER BY s.value DESC, s.reached ASC LIMIT ? OFFSET ?");
        q.Bind(1, name).Bind(2, max).Bind(3, start);
        std::vector<LeaderboardEntry> entries;
        while (q.Step()) {
          entries.push_back({start + static_cast<int64_t>(entries.size()), q.Text(0), q.Text(1), q.Int(2)});
        }
        return entries;
      });
}

void SqliteStorage::PutTitleDataIn(SqliteConnection& db, const StringMap& data) {
  for (const auto& [key, value] : data) {
    db.Prepare(
          "INSERT INTO title_data (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = "
          "excluded.value")
        .Bind(1, key)
        .Bind(2, value)
        .Run();
  }
}

void SqliteStorage::PutCurrenciesIn(SqliteConnection& db, const CurrencyList& currencies) {
  for (const auto& c : currencies.currencies) {
    db.Prepare(
          "INSERT INTO currencies (code, initial) VALUES (?, ?) ON CONFLICT (code) DO UPDATE SET initial = "
          "excluded.initial")
        .Bind(1, c.code)
        .Bind(2, c.initial)
        .Run();
  }
}

std::optional<StorageError> SqliteStorage::PutCatalogIn(SqliteConnection& db, const Catalog& catalog) {
  for (const auto& item : catalog.items) {
    for (const auto* list : {&item.prices, &item.bundle}) {
      for (const auto& amount : *list) {
        if (!CurrencyInitial(db, amount.currency)) {
          return Refused(
              StorageFailure::UnknownCurrency,
              fmt::format("item '{}': '{}' is not a defined currency", item.item_id, amount.currency));
        }
      }
    }
  }
  db.Prepare("DELETE FROM catalog_items WHERE version = ?").Bind(1, catalog.version).Run();
  db.Prepare("INSERT OR IGNORE INTO catalogs (version) VALUES (?)").Bind(1, catalog.version).Run();
  for (size_t i = 0; i < catalog.items.size(); ++i) {
    const auto& item = catalog.items[i];
    auto insert = db.Prepare(
        "INSERT INTO catalog_items (version, position, item_id, display_name, prices, bundle, custom_data, "
        "consumable) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    insert.Bind(1, catalog.version)
        .Bind(2, static_cast<int64_t>(i))
        .Bind(3, item.item_id)
        .Bind(4, item.display_name)
        .Bind(5, StoredForm::AmountsText(item.prices))
        .Bind(6, StoredForm::AmountsText(item.bundle));
    if (item.custom_data) {
      insert.Bind(7, *item.custom_data);
    } else {
      insert.BindNull(7);
    }
    insert.Bind(8, static_cast<int64_t>(item.consumable ? 1 : 0)).Run();
  }
  return std::nullopt;
}

StorageResult<Done> SqliteStorage::PutTitleData(const StringMap& data) {
  return Write<Done>("title data upload", [&](SqliteConnection& db) -> StorageResult<Done> {
    Transaction txn(db);
    PutTitleDataIn(db, data);
    txn.Commit();
    return Done{};
  });
}

StorageResult<Done> SqliteStorage::PutCatalog(const Catalog& catalog) {
  return Write<Done>("catalogue upload", [&](SqliteConnection& db) -> StorageResult<Done> {
    Transaction txn(db);
    if (auto error = PutCatalogIn(db, catalog)) return *error;
    txn.Commit();
    return Done{};
  });
}

StorageResult<Done> SqliteStorage::PutCurrencies(const CurrencyList& currencies) {
  return Write<Done>("currency upload", [&](SqliteConnection& db) -> StorageResult<Done> {
    Transaction txn(db);
    PutCurrenciesIn(db, currencies);
    txn.Commit();
    return Done{};
  });
}

StorageResult<Done> SqliteStorage::ApplySeed(const SeedData& seed) {
  return Write<Done>("seed", [&](SqliteConnection& db) -> StorageResult<Done> {
    Transaction txn(db);
    PutCurrenciesIn(db, seed.currencies);
    PutTitleDataIn(db, seed.titleData);
    if (seed.catalog) {
      if (auto error = PutCatalogIn(db, *seed.catalog)) return *error;
    }
    txn.Commit();
    return Done{};
  });
}

}  // namespace backend
