#pragma once
// StorageOpener: opens the store a --db value names: PostgreSQL for a postgresql:// URL, else the SQLite file
// at that path.

#include "backend/storage/IStorage.h"

#include <memory>
#include <string>

namespace backend {

struct StoreSettings {
  std::string db;        // a SQLite file path or a postgresql:// URL
  int connections = 16;  // PostgreSQL pool size (SQLite: reader connections, at most 4)
  bool fullSync = false;
};

class StorageOpener {
 public:
  // nullptr and `error` set on failure; the error never shows a password.
  static std::unique_ptr<IStorage> Open(const StoreSettings& settings, std::string* error);
};

}  // namespace backend
