/*
 * Brings a database from whatever version it records to kVersion by running the missing steps in
 * order. The lock, the steps and the new version number share one transaction, and PostgreSQL
 * rolls back table changes too, so a failure at any step leaves the previous schema and its
 * version in place.
 */
#include "backend/storage/PgSchema.h"

#include "backend/storage/PgConnection.h"

#include <fmt/format.h>

namespace backend {
namespace {

// Each entry moves the schema one version up; the index is the version it produces minus one.
const char* const kMigrations[] = {
    R"sql(
CREATE TABLE players (
  player_id BYTEA PRIMARY KEY,
  custom_id BYTEA NOT NULL UNIQUE,
  display_name BYTEA,
  name_key BYTEA UNIQUE,
  created_at BIGINT NOT NULL
);
CREATE TABLE sessions (
  ticket_hash BYTEA PRIMARY KEY,
  player_id BYTEA NOT NULL REFERENCES players(player_id),
  expires_at BIGINT NOT NULL
);
CREATE INDEX sessions_expiry ON sessions(expires_at);
CREATE TABLE user_data (
  player_id BYTEA NOT NULL REFERENCES players(player_id),
  key BYTEA NOT NULL,
  value BYTEA NOT NULL,
  PRIMARY KEY (player_id, key)
);
CREATE TABLE currencies (code BYTEA PRIMARY KEY, initial BIGINT NOT NULL);
CREATE TABLE balances (
  player_id BYTEA NOT NULL REFERENCES players(player_id),
  currency BYTEA NOT NULL REFERENCES currencies(code),
  balance BIGINT NOT NULL CHECK (balance >= 0),
  PRIMARY KEY (player_id, currency)
);
CREATE TABLE title_data (key BYTEA PRIMARY KEY, value BYTEA NOT NULL);
CREATE TABLE catalogs (version BYTEA PRIMARY KEY);
CREATE TABLE catalog_items (
  version BYTEA NOT NULL REFERENCES catalogs(version),
  position BIGINT NOT NULL,
  item_id BYTEA NOT NULL,
  display_name BYTEA NOT NULL,
  prices BYTEA NOT NULL,
  bundle BYTEA NOT NULL,
  custom_data BYTEA,
  consumable BIGINT NOT NULL,
  PRIMARY KEY (version, item_id)
);
CREATE TABLE statistics (
  player_id BYTEA NOT NULL REFERENCES players(player_id),
  name BYTEA NOT NULL,
  value BIGINT NOT NULL,
  reached BIGINT NOT NULL,
  PRIMARY KEY (player_id, name)
);
CREATE INDEX statistics_rank ON statistics(name, value DESC, reached ASC);
-- Orders equal leaderboard values by when they were reached, across every node.
CREATE SEQUENCE statistics_reached;
)sql",
    R"sql(
CREATE TABLE grant_windows (
  player_id BYTEA NOT NULL REFERENCES players(player_id),
  currency BYTEA NOT NULL,
  window_start BIGINT NOT NULL,
  total BIGINT NOT NULL,
  PRIMARY KEY (player_id, currency)
);
CREATE TABLE grant_refusals (
  player_id BYTEA PRIMARY KEY REFERENCES players(player_id),
  count BIGINT NOT NULL,
  last_at BIGINT NOT NULL
);
)sql",
};
constexpr int kMigrationCount = sizeof(kMigrations) / sizeof(kMigrations[0]);
// Adding a step without raising kVersion, or the reverse, stops the build. Without this, the loop
// in Migrate could skip a step or read past the array.
static_assert(kMigrationCount == PgSchema::kVersion);

}  // namespace

bool PgSchema::Migrate(PgConnection& db) {
  PgTransaction txn(db);
  // Held until commit, so a second node waits and then finds the schema made.
  db.Exec("SELECT pg_advisory_xact_lock(hashtext('arena-schema:' || current_schema()))");
  db.Exec("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)");
  auto rows = db.Run("SELECT version FROM schema_version");
  // No row means a new database, which counts as version 0 and gets every step.
  int64_t version = rows.Empty() ? 0 : rows.Int(0, 0);
  if (version > kVersion) {
    throw PgError(
        fmt::format("database schema version {} is newer than this program knows ({})", version, kVersion));
  }
  // From version 1 only kMigrations[1] runs, which adds the grant tables; from 0 both run.
  // Databases that already passed a step never run it again, so a schema change needs a new entry
  // rather than an edit to an old one.
  for (int64_t v = version; v < kVersion; ++v) db.Exec(kMigrations[v]);
  if (version < kVersion) {
    // Delete and insert keep the table at a single row whether or not one existed, which is what
    // the read of row 0 above relies on.
    db.Exec("DELETE FROM schema_version");
    db.Run("INSERT INTO schema_version (version) VALUES ($1)", {static_cast<int64_t>(kVersion)});
  }
  txn.Commit();
  // `version` still holds the number found at the start, so this is true only for the call that
  // built the schema, not for a node that waited for the lock.
  return version == 0;
}

}  // namespace backend
