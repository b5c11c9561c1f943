#include "backend/storage/StorageOpener.h"

#include "backend/storage/DatabaseUrl.h"
#include "backend/storage/PgStorage.h"
#include "backend/storage/SqliteStorage.h"

#include <algorithm>

namespace backend {

std::unique_ptr<IStorage> StorageOpener::Open(const StoreSettings& settings, std::string* error) {
  if (DatabaseUrl::IsPostgres(settings.db)) {
    return PgStorage::Open(PgStorageOptions{settings.db, settings.connections, settings.fullSync}, error);
  }
  // SQLite reads are quick and share one file: a few readers suffice whatever the pool size.
  return SqliteStorage::Open(
      StorageOptions{settings.db, settings.fullSync, std::clamp(settings.connections, 1, 4)}, error);
}

}  // namespace backend
