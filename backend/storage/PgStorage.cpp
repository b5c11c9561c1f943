/*
 * Answers the storage operations from a fixed pool of PostgreSQL connections shared by all calling
 * threads. Each operation passes a body to Use, which leases a connection, sets the durability of
 * its commits, reruns the body after a conflict and turns exceptions into a StorageError. Bodies
 * return expected refusals as values and throw only for failures; a transaction they opened rolls
 * back on either path unless it was committed. Several nodes may share the database, so
 * correctness rests on row locks, unique keys and conditional statements, not on locks in this
 * process.
 */
#include "backend/storage/PgStorage.h"

#include "backend/storage/DatabaseUrl.h"
#include "backend/storage/PgConnection.h"
#include "backend/storage/PgSchema.h"
#include "backend/storage/StoredForm.h"
#include "engine/log/Log.h"

#include <fmt/format.h>
#include <sodium.h>

#include <map>

namespace backend {
namespace {

constexpr const char* kUniqueViolation = "23505";
// Counts all runs, the first included, so a conflict is rerun at most three times.
constexpr int kMaxAttempts = 4;
// Expired sessions are swept at most this often per node; a lookup checks the expiry itself.
constexpr int64_t kSessionSweepSeconds = 60;

StorageError Refused(StorageFailure failure, std::string message) {
  return StorageError{failure, std::move(message)};
}

// The LEFT JOIN keeps currencies the player has no row for. If a currency starts at 100 and is
// later redefined to start at 150, a player without a row sees 150 while one with a row keeps the
// stored balance.
BalanceMap InventoryOf(PgConnection& db, const std::string& playerId) {
  auto rows = db.Run(
      "SELECT c.code, COALESCE(b.balance, c.initial) FROM currencies c LEFT JOIN balances b "
      "ON b.currency = c.code AND b.player_id = $1",
      {playerId});
  BalanceMap balances;
  for (int i = 0; i < rows.Rows(); ++i) balances[rows.Text(i, 0)] = rows.Int(i, 1);
  return balances;
}

bool CurrencyDefined(PgConnection& db, const std::string& code) {
  return !db.Run("SELECT 1 FROM currencies WHERE code = $1", {code}).Empty();
}

// Balance rows appear the first time a player's money is touched; until then the starting balance holds.
void EnsureBalances(PgConnection& db, const std::string& playerId) {
  // Covers all defined currencies at once and leaves existing rows alone, so calling it again
  // cannot reset a balance.
  db.Run(
      "INSERT INTO balances (player_id, currency, balance) SELECT $1, code, initial FROM currencies "
      "ON CONFLICT DO NOTHING",
      {playerId});
}

// Keys not in `data` keep their values. The statements commit one by one unless the caller has
// opened a transaction, as PutTitleData and ApplySeed do.
void PutTitleDataIn(PgConnection& db, const StringMap& data) {
  for (const auto& [key, value] : data) {
    db.Run(
        "INSERT INTO title_data (key, value) VALUES ($1, $2) ON CONFLICT (key) DO UPDATE SET value = "
        "excluded.value",
        {key, value});
  }
}

// Updates only the starting balance of a known code; rows already in balances are untouched, and
// currencies missing from the list stay defined.
void PutCurrenciesIn(PgConnection& db, const CurrencyList& currencies) {
  for (const auto& c : currencies.currencies) {
    db.Run(
        "INSERT INTO currencies (code, initial) VALUES ($1, $2) ON CONFLICT (code) DO UPDATE SET initial = "
        "excluded.initial",
        {c.code, c.initial});
  }
}

// Prices and bundles are stored as encoded text, where no foreign key can check their currencies,
// so each one is looked up before the first write. Returns nullopt on success; on an error the
// caller must leave without committing.
std::optional<StorageError> PutCatalogIn(PgConnection& db, const Catalog& catalog) {
  for (const auto& item : catalog.items) {
    for (const auto* list : {&item.prices, &item.bundle}) {
      for (const auto& amount : *list) {
        if (!CurrencyDefined(db, amount.currency)) {
          return Refused(
              StorageFailure::UnknownCurrency,
              fmt::format("item '{}': '{}' is not a defined currency", item.item_id, amount.currency));
        }
      }
    }
  }
  db.Run("DELETE FROM catalog_items WHERE version = $1", {catalog.version});
  // The version row has to exist before the items that reference it. It also stays when the list
  // is empty, so GetCatalog then answers an empty list instead of CatalogNotFound.
  db.Run("INSERT INTO catalogs (version) VALUES ($1) ON CONFLICT DO NOTHING", {catalog.version});
  for (size_t i = 0; i < catalog.items.size(); ++i) {
    const auto& item = catalog.items[i];
    // The loop index becomes the position GetCatalog sorts by. An absent custom_data is stored as
    // NULL and so remains distinct from an empty string.
    db.Run(
        "INSERT INTO catalog_items (version, position, item_id, display_name, prices, bundle, custom_data, "
        "consumable) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
        {catalog.version, static_cast<int64_t>(i), item.item_id, item.display_name,
         StoredForm::AmountsText(item.prices), StoredForm::AmountsText(item.bundle),
         item.custom_data ? PgValue(*item.custom_data) : PgValue(std::nullopt), item.consumable ? 1 : 0});
  }
  return std::nullopt;
}

}  // namespace

// Borrows one pooled connection for the length of an operation, connecting it again if it broke.
class PgStorage::Lease {
 public:
  // Prefers an idle connection already set as `durable` asks, which saves a round trip to change it.
  Lease(PgStorage& storage, std::optional<bool> durable) : _storage(storage) {
    std::unique_lock lock(_storage._poolMutex);
    // Waits without a time limit until another lease ends. A body must therefore not start a
    // second operation on the same thread: with a pool of one connection it would wait for itself.
    _storage._poolAvailable.wait(lock, [&] { return !_storage._idle.empty(); });
    auto& idle = _storage._idle;
    // Falls back to the most recently returned connection when no durability is asked for or none
    // matches.
    auto pick = idle.end() - 1;
    if (durable) {
      for (auto it = idle.rbegin(); it != idle.rend(); ++it) {
        if ((*it)->Durable() == *durable) {
          // Turns the reverse iterator into a forward one to the same element. In a pool of A, B,
          // C a match on C is rbegin(), whose own base() is end(); stepping once first gives the
          // iterator to C that erase needs.
          pick = std::next(it).base();
          break;
        }
      }
    }
    _connection = std::move(*pick);
    idle.erase(pick);
  }
  // Runs during unwinding as well, so a failed operation still gives its connection back. A broken
  // one returns to the pool too and is reconnected by the next lease that uses it. The notify
  // comes after the lock is released, so the woken thread can take the mutex at once.
  ~Lease() {
    {
      std::lock_guard lock(_storage._poolMutex);
      _storage._idle.push_back(std::move(_connection));
    }
    _storage._poolAvailable.notify_one();
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;

  PgConnection& Connection() {
    // Broken() reads libpq's local state without asking the server, so a connection lost while
    // idle shows up only when a statement on it fails. Reconnect may throw; this runs inside the
    // try block of Use, which then answers Failed.
    if (_connection->Broken()) _connection->Reconnect();
    return *_connection;
  }

 private:
  PgStorage& _storage;
  std::unique_ptr<PgConnection> _connection;
};

std::unique_ptr<PgStorage> PgStorage::Open(const PgStorageOptions& options, std::string* error) {
  // sodium_init returns 1 when the library was already initialised, so only a negative value is a
  // failure.
  if (sodium_init() < 0) {
    *error = "libsodium could not be initialised";
    return nullptr;
  }
  std::unique_ptr<PgStorage> storage(new PgStorage());
  storage->_fullSync = options.fullSync;
  // Errors and logs get this label; the full URL goes only to the connections, which need it to
  // reconnect.
  storage->_label = DatabaseUrl::Redacted(options.url);
  try {
    // At least one connection is opened whatever the option says, since a lease on an empty pool
    // would never end its wait. The first one migrates the schema before the others open, and a
    // failure at any of them fails the whole call.
    for (int i = 0; i < std::max(1, options.connections); ++i) {
      auto connection = std::make_unique<PgConnection>(options.url, storage->_label);
      if (i == 0) storage->_created = PgSchema::Migrate(*connection);
      storage->_idle.push_back(std::move(connection));
    }
  } catch (const PgError& e) {
    *error = e.what();
    return nullptr;
  }
  return storage;
}

PgStorage::~PgStorage() = default;

// Runs `body` on a leased connection and returns its answer, refusals included. The body may run
// several times, so it must build its result from scratch on each run and have no effects outside
// the database that a rerun would double.
template <typename T, typename F>
StorageResult<T> PgStorage::Use(const char* what, Commit commit, F&& body) {
  std::optional<bool> durable;
  // Reads leave this empty and take the connection as it is. Durable writes ask for true; Relaxed
  // ones ask for false unless the store was opened with fullSync.
  if (commit != Commit::Read) durable = commit == Commit::Durable || _fullSync;
  for (int attempt = 1;; ++attempt) {
    try {
      // The lease lives inside the try block, so the connection is back in the pool before a
      // handler logs or a new attempt begins.
      Lease lease(*this, durable);
      PgConnection& db = lease.Connection();
      if (durable) db.SetDurable(*durable);
      return body(db);
    } catch (const PgError& e) {
      // Only deadlocks and serialization failures are rerun, because the server has then rolled
      // the transaction back. After a lost connection it is unknown whether a commit took effect,
      // and a rerun could add money twice. The fourth conflict falls through to the log and the
      // Failed answer.
      if (e.Retryable() && attempt < kMaxAttempts) continue;
      engine::log::Error("PgStorage: {} failed: {}", what, e.what());
    } catch (const std::exception& e) {
      engine::log::Error("PgStorage: {} failed: {}", what, e.what());
    }
    // The caller gets only the name of the operation; the database's own message goes to the log.
    return Refused(StorageFailure::Failed, fmt::format("{} failed in storage", what));
  }
}

StorageResult<Done> PgStorage::CheckReady() {
  return Use<Done>("readiness check", Commit::Read, [&](PgConnection& db) -> StorageResult<Done> {
    // Reading a real table proves more than an open connection: the schema must be there as well.
    // A query that throws becomes Failed in Use.
    auto rows = db.Run("SELECT version FROM schema_version");
    if (rows.Empty()) return Refused(StorageFailure::Failed, "the database has no schema version");
    return Done{};
  });
}

void PgStorage::RemoveExpiredSessions(PgConnection& db, int64_t now) {
  int64_t last = _lastSessionSweep.load();
  // With a last sweep at 1000, a call at 1059 returns and one at 1060 sweeps. A clock that was set
  // back, say to 990, sweeps too; otherwise sweeping would pause until the clock caught up with
  // 1000.
  if (now - last < kSessionSweepSeconds && now >= last) return;
  // Of several threads that read the same `last`, one wins the exchange. The time is recorded
  // before the DELETE, so a sweep that fails is not tried again until the next interval.
  if (!_lastSessionSweep.compare_exchange_strong(last, now)) return;  // another thread sweeps
  db.Run("DELETE FROM sessions WHERE expires_at <= $1", {now});
}

StorageResult<LoginOutcome> PgStorage::LoginCustom(const std::string& customId, bool create,
                                                   const std::string& ticketHash, int64_t now,
                                                   int64_t expiresAt) {
  return Use<LoginOutcome>("login", Commit::Relaxed, [&](PgConnection& db) -> StorageResult<LoginOutcome> {
    RemoveExpiredSessions(db, now);
    LoginOutcome outcome;
    // An existing account needs one statement: the session row names it.
    auto existing = db.Run(
        "INSERT INTO sessions (ticket_hash, player_id, expires_at) SELECT $2, player_id, $3 FROM players "
        "WHERE custom_id = $1 RETURNING player_id",
        {customId, ticketHash, expiresAt});
    // No returned row means that no player has this custom id, and then no session was inserted
    // either.
    if (!existing.Empty()) {
      outcome.player_id = existing.Text(0, 0);
      return outcome;
    }
    if (!create) {
      return Refused(StorageFailure::AccountNotFound,
                     "no account has this custom id; log in with create_account");
    }
    // A new account's starting balances are money: its commit is durable. The account, its balances and the
    // session are one statement (one round trip, all or nothing).
    db.SetDurable(true);
    // Each round tries to create the account and then looks for one made by someone else. The
    // durable setting above may outlast this call on the pooled connection, which does no harm
    // because each write sets its own level in Use.
    for (int attempt = 0; attempt <= 100; ++attempt) {
      std::string id = StoredForm::NewPlayerId();
      // DO NOTHING covers a clash on either the player id or the custom id; `player` is then
      // empty, so no balances and no session are inserted. The later parts read the new row
      // through RETURNING, because parts of one statement cannot see each other's changes in the
      // tables themselves.
      auto made = db.Run(
          "WITH player AS (INSERT INTO players (player_id, custom_id, created_at) VALUES ($1, $2, $3) "
          "ON CONFLICT DO NOTHING RETURNING player_id), "
          "money AS (INSERT INTO balances (player_id, currency, balance) SELECT player.player_id, c.code, "
          "c.initial FROM player, currencies c), "
          "session AS (INSERT INTO sessions (ticket_hash, player_id, expires_at) SELECT $4, player_id, $5 "
          "FROM "
          "player) SELECT player_id FROM player",
          {id, customId, now, ticketHash, expiresAt});
      if (!made.Empty()) {
        outcome.player_id = id;
        outcome.newly_created = true;
        return outcome;
      }
      // Either the id is taken, or another request (on any node) made this account meanwhile.
      auto found = db.Run(
          "INSERT INTO sessions (ticket_hash, player_id, expires_at) SELECT $2, player_id, $3 FROM players "
          "WHERE custom_id = $1 RETURNING player_id",
          {customId, ticketHash, expiresAt});
      // Another request won the race, so newly_created stays false and this login only adds its
      // own session. If nothing is found, the generated id was the clash and the next round draws
      // a new one.
      if (!found.Empty()) {
        outcome.player_id = found.Text(0, 0);
        return outcome;
      }
    }
    // Carries no SQLSTATE, so Use does not rerun it and answers Failed.
    throw PgError("could not find a free player id");
  });
}

StorageResult<Session> PgStorage::GetSession(const std::string& ticketHash, int64_t now) {
  return Use<Session>("session check", Commit::Read, [&](PgConnection& db) -> StorageResult<Session> {
    auto rows = db.Run("SELECT player_id, expires_at FROM sessions WHERE ticket_hash = $1", {ticketHash});
    // An expired session that a sweep has already deleted is reported here as unknown, not as
    // expired.
    if (rows.Empty())
      return Refused(StorageFailure::SessionUnknown, "the session ticket is not known; log in again");
    // A session expiring at 1000 is valid at 999 and expired at 1000, the same boundary the sweep
    // uses.
    if (rows.Int(0, 1) <= now)
      return Refused(StorageFailure::SessionExpired, "the session ticket has expired; log in again");
    return Session{rows.Text(0, 0), rows.Int(0, 1)};
  });
}

StorageResult<Profile> PgStorage::GetProfile(const std::string& playerId) {
  return Use<Profile>("profile read", Commit::Read, [&](PgConnection& db) -> StorageResult<Profile> {
    auto rows =
        db.Run("SELECT COALESCE(display_name, ''::bytea) FROM players WHERE player_id = $1", {playerId});
    // The name is null until the player sets one and is read as empty, so an empty result can only
    // mean that the player is missing.
    if (rows.Empty()) return Refused(StorageFailure::AccountNotFound, "the account no longer exists");
    return Profile{playerId, rows.Text(0, 0)};
  });
}

StorageResult<Done> PgStorage::SetDisplayName(const std::string& playerId, const std::string& name,
                                              const std::string& nameKey) {
  return Use<Done>("display name update", Commit::Relaxed, [&](PgConnection& db) -> StorageResult<Done> {
    try {
      db.Run("UPDATE players SET display_name = $2, name_key = $3 WHERE player_id = $1",
             {playerId, name, nameKey});
    } catch (const PgError& e) {
      // Of the columns written here only name_key is unique, so this code means the name is taken.
      // A player may store its own key again without a clash. Other errors go on to Use, which may
      // rerun them. No transaction is open, so the failed statement leaves the connection usable.
      if (e.SqlState() != kUniqueViolation) throw;
      return Refused(StorageFailure::NameTaken, "another player already uses this display name");
    }
    return Done{};
  });
}

StorageResult<StringMap> PgStorage::GetUserData(const std::string& playerId,
                                                const std::vector<std::string>& keys) {
  return Use<StringMap>("user data read", Commit::Read, [&](PgConnection& db) -> StorageResult<StringMap> {
    StringMap data;
    for (const auto& key : keys) {
      auto rows = db.Run("SELECT value FROM user_data WHERE player_id = $1 AND key = $2", {playerId, key});
      // A stored empty value is still put in the map; only a missing row leaves the key out.
      if (!rows.Empty()) data[key] = rows.Text(0, 0);
    }
    return data;
  });
}

StorageResult<Done> PgStorage::SetUserData(const std::string& playerId, const StringMap& data) {
  return Use<Done>("user data write", Commit::Relaxed, [&](PgConnection& db) -> StorageResult<Done> {
    // One statement commits on its own; several need a transaction to apply together.
    std::optional<PgTransaction> txn;
    if (data.size() > 1) txn.emplace(db);
    // Keys not named in `data` keep their values, and an empty map runs no statement and still
    // answers Done.
    for (const auto& [key, value] : data) {
      db.Run(
          "INSERT INTO user_data (player_id, key, value) VALUES ($1, $2, $3) "
          "ON CONFLICT (player_id, key) DO UPDATE SET value = excluded.value",
          {playerId, key, value});
    }
    if (txn) txn->Commit();
    return Done{};
  });
}

StorageResult<BalanceMap> PgStorage::GetInventory(const std::string& playerId) {
  return Use<BalanceMap>("inventory read", Commit::Read, [&](PgConnection& db) -> StorageResult<BalanceMap> {
    return InventoryOf(db, playerId);
  });
}

StorageResult<int64_t> PgStorage::ChangeCurrency(const std::string& playerId, const std::string& currency,
                                                 int64_t amount, bool subtract) {
  return Use<int64_t>("currency change", Commit::Durable, [&](PgConnection& db) -> StorageResult<int64_t> {
    // One conditional statement, committed durably on its own: the row lock it takes makes concurrent changes
    // from any node apply one after another, each against the balance the previous one left.
    const char* change =
        subtract ? "UPDATE balances SET balance = balance - $3 WHERE player_id = $1 AND currency = $2 "
                   "AND balance >= $3 RETURNING balance"
                 : "UPDATE balances SET balance = balance + $3 WHERE player_id = $1 AND currency = $2 "
                   "AND balance <= $4 - $3 RETURNING balance";
    // The second round exists for a missing balance row, which is created at the end of the first.
    // The limit is tested as balance <= limit - amount, so the sum is never formed for a change
    // that would be refused. With a balance of 5, subtracting 8 matches no row, the row is then
    // found, and the answer is InsufficientFunds.
    for (int round = 0; round < 2; ++round) {
      auto changed = subtract ? db.Run(change, {playerId, currency, amount})
                              : db.Run(change, {playerId, currency, amount, kMaxAmount});
      if (!changed.Empty()) return changed.Int(0, 0);
      // Refused, or the balance row does not exist yet: find out which.
      auto current =
          db.Run("SELECT balance FROM balances WHERE player_id = $1 AND currency = $2", {playerId, currency});
      if (!current.Empty()) {
        int64_t balance = current.Int(0, 0);
        if (subtract) {
          return Refused(StorageFailure::InsufficientFunds,
                         fmt::format("balance of {} is {}, cannot subtract {}", currency, balance, amount));
        }
        return Refused(StorageFailure::BalanceLimit,
                       fmt::format("balance of {} cannot exceed {}", currency, kMaxAmount));
      }
      // Checked only once no balance row was found: a row references currencies, so its existence
      // already proves the currency is defined.
      if (!CurrencyDefined(db, currency)) {
        return Refused(StorageFailure::UnknownCurrency,
                       fmt::format("'{}' is not a defined currency", currency));
      }
      // Commits on its own, which changes nothing visible, since GetInventory already reports the
      // starting balance for missing rows. A player id without an account violates the foreign key
      // here and ends as Failed.
      EnsureBalances(db, playerId);
    }
    throw PgError("balance row missing for " + currency);
  });
}

StorageResult<int64_t> PgStorage::Grant(const std::string& playerId, const std::string& currency,
                                        int64_t amount, const GrantRules& rules) {
  return Use<int64_t>("grant", Commit::Durable, [&](PgConnection& db) -> StorageResult<int64_t> {
    if (!CurrencyDefined(db, currency)) {
      return Refused(StorageFailure::UnknownCurrency,
                     fmt::format("'{}' is not a defined currency", currency));
    }
    // Holds the refusal until the transaction below has ended, because a count written inside it
    // would be rolled back with the grant.
    std::optional<StorageError> refusal;
    if (amount > rules.largest) {
      refusal = Refused(StorageFailure::GrantTooLarge,
                        fmt::format("a grant of {} may add at most {}", currency, rules.largest));
    } else {
      // Balance and window change together. The balance is raised first and the window checked
      // second, so leaving this block without Commit takes the raise back.
      PgTransaction txn(db);
      EnsureBalances(db, playerId);
      auto changed = db.Run(
          "UPDATE balances SET balance = balance + $3 WHERE player_id = $1 AND currency = $2 AND balance <= "
          "$4 - $3 "
          "RETURNING balance",
          {playerId, currency, amount, kMaxAmount});
      // Returns directly, so hitting the balance limit is not added to the player's refusal count.
      if (changed.Empty()) {
        return Refused(StorageFailure::BalanceLimit,
                       fmt::format("balance of {} cannot exceed {}", currency, kMaxAmount));
      }
      // The window row's lock orders the grants of one player and currency from every node; each is checked
      // against the total the previous one left.
      bool within =
          amount == 0 ||
          (amount <= rules.perWindow &&
           !db.Run("INSERT INTO grant_windows (player_id, currency, window_start, total) VALUES ($1, $2, "
                   "$3, $4) ON CONFLICT (player_id, currency) DO UPDATE SET total = CASE WHEN "
                   "grant_windows.window_start = excluded.window_start THEN grant_windows.total + "
                   "excluded.total ELSE excluded.total END, window_start = excluded.window_start WHERE "
                   "grant_windows.window_start <> excluded.window_start OR grant_windows.total + "
                   "excluded.total <= $5 RETURNING total",
                   {playerId, currency, rules.windowStart, amount, rules.perWindow})
                .Empty());
      // With perWindow 100 and 70 already granted in this window, 30 brings the total to 100 and
      // passes, while 31 fails the WHERE, returns no row and is refused. In a new window the total
      // restarts at the amount. The separate amount <= perWindow test is needed because a first
      // insert and a new window both bypass the total check. A zero amount writes no window row.
      if (within) {
        txn.Commit();
        return changed.Int(0, 0);
      }
      refusal = Refused(StorageFailure::GrantLimitReached,
                        fmt::format("grants of {} may add at most {} per hour", currency, rules.perWindow));
    }  // a refused grant leaves the balance and the window as they were
    // No transaction is open any more, so the count commits by itself. If this statement fails,
    // the caller gets Failed instead of the refusal.
    db.Run(
        "INSERT INTO grant_refusals (player_id, count, last_at) VALUES ($1, 1, $2) ON CONFLICT (player_id) "
        "DO "
        "UPDATE SET count = grant_refusals.count + 1, last_at = excluded.last_at",
        {playerId, rules.now});
    return *refusal;
  });
}

StorageResult<int64_t> PgStorage::GrantRefusals(const std::string& playerId) {
  return Use<int64_t>("grant refusal count", Commit::Read, [&](PgConnection& db) -> StorageResult<int64_t> {
    auto rows = db.Run("SELECT count FROM grant_refusals WHERE player_id = $1", {playerId});
    return rows.Empty() ? 0 : rows.Int(0, 0);
  });
}

StorageResult<PurchaseReply> PgStorage::Purchase(const std::string& playerId,
                                                 const PurchaseRequest& request) {
  return Use<PurchaseReply>(
      "purchase", Commit::Durable, [&](PgConnection& db) -> StorageResult<PurchaseReply> {
        // Every return or throw before Commit rolls back, including the balance rows
        // EnsureBalances may have added.
        PgTransaction txn(db);
        auto item = db.Run("SELECT prices, bundle FROM catalog_items WHERE version = $1 AND item_id = $2",
                           {request.catalog_version, request.item_id});
        if (item.Empty()) {
          return Refused(StorageFailure::ItemNotFound, fmt::format("catalogue '{}' has no item '{}'",
                                                                   request.catalog_version, request.item_id));
        }
        auto prices = StoredForm::AmountsFromText(item.Text(0, 0));
        auto bundle = StoredForm::AmountsFromText(item.Text(0, 1));
        const CurrencyAmount* price = nullptr;
        for (const auto& p : prices) {
          if (p.currency == request.currency) price = &p;
        }
        // The price the client states must equal the stored one, so a purchase based on an
        // outdated catalogue is refused instead of charging a different amount. `price` points
        // into `prices`, which has to stay unchanged while it is used.
        if (!price || price->amount != request.price) {
          return Refused(
              StorageFailure::PriceMismatch,
              fmt::format("item '{}' does not cost {} {}", request.item_id, request.price, request.currency));
        }
        // Every balance row of the player, locked in currency order: purchases of one player run one at a
        // time and two of them can never wait on each other.
        EnsureBalances(db, playerId);
        auto locked =
            db.Run("SELECT currency, balance FROM balances WHERE player_id = $1 ORDER BY currency FOR UPDATE",
                   {playerId});
        BalanceMap before;
        for (int i = 0; i < locked.Rows(); ++i) before[locked.Text(i, 0)] = locked.Int(i, 1);
        // Payment and bundle are worked out on this copy, while `before` shows later which rows
        // really changed.
        BalanceMap after = before;
        auto balance = after.find(request.currency);
        // EnsureBalances has just created a row for each defined currency, so a missing one means
        // the item names a currency that is not defined. That is a data error, answered as Failed.
        if (balance == after.end()) throw PgError("balance row missing for " + request.currency);
        // The price must be covered before the bundle is added: with a balance of 50, an item
        // costing 80 that grants 100 of the same currency is refused.
        if (balance->second < request.price) {
          return Refused(StorageFailure::InsufficientFunds,
                         fmt::format("balance of {} is {}, the item costs {}", request.currency,
                                     balance->second, request.price));
        }
        balance->second -= request.price;
        for (const auto& grant : bundle) {
          auto granted = after.find(grant.currency);
          if (granted == after.end()) throw PgError("balance row missing for " + grant.currency);
          // Tested after the price was taken, so a player at the limit can still buy an item that
          // costs 10 and grants 10 of the same currency. A currency listed twice in the bundle is
          // checked against the running sum.
          if (granted->second + grant.amount > kMaxAmount) {
            return Refused(StorageFailure::BalanceLimit,
                           fmt::format("balance of {} cannot exceed {}", grant.currency, kMaxAmount));
          }
          granted->second += grant.amount;
        }
        for (const auto& [code, value] : after) {
          // Only changed rows are written: paying 100 gold for 500 gems updates two, and a price
          // that the bundle gives back in full updates none.
          if (before[code] == value) continue;
          db.Run("UPDATE balances SET balance = $3 WHERE player_id = $1 AND currency = $2",
                 {playerId, code, value});
        }
        txn.Commit();
        // Carries every balance of the player, not only the changed ones, as they stood under the
        // row locks.
        return PurchaseReply{bundle, after};
      });
}

StorageResult<StringMap> PgStorage::GetTitleData(const std::vector<std::string>& keys) {
  return Use<StringMap>("title data read", Commit::Read, [&](PgConnection& db) -> StorageResult<StringMap> {
    StringMap data;
    for (const auto& key : keys) {
      auto rows = db.Run("SELECT value FROM title_data WHERE key = $1", {key});
      if (!rows.Empty()) data[key] = rows.Text(0, 0);
    }
    return data;
  });
}

StorageResult<std::vector<CatalogItem>> PgStorage::GetCatalog(const std::string& version) {
  return Use<std::vector<CatalogItem>>(
      "catalogue read", Commit::Read, [&](PgConnection& db) -> StorageResult<std::vector<CatalogItem>> {
        // Asks the catalogs table first, because an empty item list alone could not tell an
        // unknown version from an empty catalogue.
        if (db.Run("SELECT 1 FROM catalogs WHERE version = $1", {version}).Empty()) {
          return Refused(StorageFailure::CatalogNotFound,
                         fmt::format("no catalogue has version '{}'", version));
        }
        auto rows = db.Run(
            "SELECT item_id, display_name, prices, bundle, custom_data, consumable FROM catalog_items "
            "WHERE version = $1 ORDER BY position",
            {version});
        std::vector<CatalogItem> items;
        for (int i = 0; i < rows.Rows(); ++i) {
          CatalogItem item;
          item.item_id = rows.Text(i, 0);
          item.display_name = rows.Text(i, 1);
          item.prices = StoredForm::AmountsFromText(rows.Text(i, 2));
          item.bundle = StoredForm::AmountsFromText(rows.Text(i, 3));
          // NULL leaves the optional unset, the counterpart of how PutCatalogIn stores a missing
          // value.
          if (!rows.IsNull(i, 4)) item.custom_data = rows.Text(i, 4);
          item.consumable = rows.Int(i, 5) != 0;
          items.push_back(std::move(item));
        }
        return items;
      });
}

StorageResult<Done> PgStorage::AddStatistics(const std::string& playerId,
                                             const std::vector<StatisticValue>& values) {
  return Use<Done>("statistics update", Commit::Relaxed, [&](PgConnection& db) -> StorageResult<Done> {
    std::optional<PgTransaction> txn;
    if (values.size() > 1) txn.emplace(db);
    for (const auto& stat : values) {
      // This also means that a player whose first value is 0 gets no row and does not appear on
      // the leaderboard.
      if (stat.value == 0) continue;  // an unchanged value keeps its place among equals
      // The value is added to the stored one, and a new sequence number marks when the sum was
      // reached. Two players at 50 with numbers 7 and 9 rank in that order. Rolled back numbers
      // leave gaps, which do not matter because only the order counts.
      db.Run(
          "INSERT INTO statistics (player_id, name, value, reached) VALUES ($1, $2, $3, "
          "nextval('statistics_reached')) ON CONFLICT (player_id, name) DO UPDATE SET value = "
          "statistics.value "
          "+ excluded.value, reached = excluded.reached",
          {playerId, stat.name, stat.value});
    }
    if (txn) txn->Commit();
    return Done{};
  });
}

StorageResult<std::vector<LeaderboardEntry>> PgStorage::GetLeaderboard(const std::string& name, int64_t start,
                                                                       int64_t max) {
  return Use<std::vector<LeaderboardEntry>>(
      "leaderboard read", Commit::Read,
      [&](PgConnection& db) -> StorageResult<std::vector<LeaderboardEntry>> {
        // Sequence numbers do not repeat, so equal values still have a fixed order and
        // neighbouring pages do not shuffle them. A start past the end gives an empty list.
        auto rows = db.Run(
            "SELECT s.player_id, COALESCE(p.display_name, ''::bytea), s.value FROM statistics s "
            "JOIN players p ON p.player_id = s.player_id WHERE s.name = $1 "
            "ORDER BY s.value DESC, s.reached ASC LIMIT $2 OFFSET $3",
            {name, max, start});
        std::vector<LeaderboardEntry> entries;
        for (int i = 0; i < rows.Rows(); ++i) {
          // Positions continue from the offset: with start 10 the first entry is 10 and the next
          // 11, and equal values still get different positions.
          entries.push_back({start + i, rows.Text(i, 0), rows.Text(i, 1), rows.Int(i, 2)});
        }
        return entries;
      });
}

StorageResult<Done> PgStorage::PutTitleData(const StringMap& data) {
  return Use<Done>("title data upload", Commit::Durable, [&](PgConnection& db) -> StorageResult<Done> {
    PgTransaction txn(db);
    PutTitleDataIn(db, data);
    txn.Commit();
    return Done{};
  });
}

StorageResult<Done> PgStorage::PutCatalog(const Catalog& catalog) {
  return Use<Done>("catalogue upload", Commit::Durable, [&](PgConnection& db) -> StorageResult<Done> {
    PgTransaction txn(db);
    // Leaving without Commit rolls the transaction back, so the old items of that version stay.
    if (auto error = PutCatalogIn(db, catalog)) return *error;
    txn.Commit();
    return Done{};
  });
}

StorageResult<Done> PgStorage::PutCurrencies(const CurrencyList& currencies) {
  return Use<Done>("currency upload", Commit::Durable, [&](PgConnection& db) -> StorageResult<Done> {
    PgTransaction txn(db);
    PutCurrenciesIn(db, currencies);
    txn.Commit();
    return Done{};
  });
}

StorageResult<Done> PgStorage::ApplySeed(const SeedData& seed) {
  return Use<Done>("seed", Commit::Durable, [&](PgConnection& db) -> StorageResult<Done> {
    PgTransaction txn(db);
    // Currencies go first because PutCatalogIn looks them up through this same transaction, so a
    // seed may define a currency and use it in its catalogue.
    PutCurrenciesIn(db, seed.currencies);
    PutTitleDataIn(db, seed.titleData);
    if (seed.catalog) {
      // An undefined currency in the catalogue also undoes the currencies and title data written
      // just above.
      if (auto error = PutCatalogIn(db, *seed.catalog)) return *error;
    }
    txn.Commit();
    return Done{};
  });
}

}  // namespace backend
