#include "backend/storage/SqliteSchema.h"

#include "backend/storage/SqliteConnection.h"

#include <fmt/format.h>

namespace backend {
namespace {

// Each entry moves the schema one version up; the index is the version it produces minus one.
const char* const kMigrations[] = {
    R"sql(
CREATE TABLE players (
  player_id TEXT PRIMARY KEY,
  custom_id TEXT NOT NULL UNIQUE,
  display_name TEXT,
  name_key TEXT UNIQUE,
  created_at INTEGER NOT NULL
);
CREATE TABLE sessions (
  ticket_hash BLOB PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(player_id),
  expires_at INTEGER NOT NULL
);
CREATE INDEX sessions_expiry ON sessions(expires_at);
CREATE TABLE user_data (
  player_id TEXT NOT NULL REFERENCES players(player_id),
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY (player_id, key)
) WITHOUT ROWID;
CREATE TABLE currencies (code TEXT PRIMARY KEY, initial INTEGER NOT NULL);
CREATE TABLE balances (
  player_id TEXT NOT NULL REFERENCES players(player_id),
  currency TEXT NOT NULL REFERENCES currencies(code),
  balance INTEGER NOT NULL CHECK (balance >= 0),
  PRIMARY KEY (player_id, currency)
) WITHOUT ROWID;
CREATE TABLE title_data (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE catalogs (version TEXT PRIMARY KEY);
CREATE TABLE catalog_items (
  version TEXT NOT NULL REFERENCES catalogs(version),
  position INTEGER NOT NULL,
  item_id TEXT NOT NULL,
  display_name TEXT NOT NULL,
  prices TEXT NOT NULL,
  bundle TEXT NOT NULL,
  custom_data TEXT,
  consumable INTEGER NOT NULL,
  PRIMARY KEY (version, item_id)
);
CREATE TABLE statistics (
  player_id TEXT NOT NULL REFERENCES players(player_id),
  name TEXT NOT NULL,
  value INTEGER NOT NULL,
  reached INTEGER NOT NULL,
  PRIMARY KEY (player_id, name)
);
CREATE INDEX statistics_rank ON statistics(name, value DESC, reached ASC);
)sql",
    R"sql(
CREATE TABLE grant_windows (
  player_id TEXT NOT NULL REFERENCES players(player_id),
  currency TEXT NOT NULL,
  window_start INTEGER NOT NULL,
  total INTEGER NOT NULL,
  PRIMARY KEY (player_id, currency)
) WITHOUT ROWID;
CREATE TABLE grant_refusals (
  player_id TEXT PRIMARY KEY REFERENCES players(player_id),
  count INTEGER NOT NULL,
  last_at INTEGER NOT NULL
);
)sql",
};
constexpr int kMigrationCount = sizeof(kMigrations) / sizeof(kMigrations[0]);
static_assert(kMigrationCount == SqliteSchema::kVersion);

}  // namespace

bool SqliteSchema::Migrate(SqliteConnection& db) {
  db.Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  int64_t version = 0;
  {
    auto q = db.Prepare("SELECT version FROM schema_version");
    if (q.Step()) version = q.Int(0);
  }
  if (version > kVersion) {
    throw SqliteError(
        fmt::format("database schema version {} is newer than this program knows ({})", version, kVersion),
        SQLITE_ERROR);
  }
  for (int64_t v = version; v < kVersion; ++v) {
    Transaction txn(db);
    db.Exec(kMigrations[v]);
    db.Exec("DELETE FROM schema_version");
    db.Prepare("INSERT INTO schema_version (version) VALUES (?)").Bind(1, v + 1).Run();
    txn.Commit();
  }
  return version == 0;
}

}  // namespace backend
