#pragma once
// StorageFactory: one kind of store the backend suites run against. `open` opens the store kept in a folder,
// creating it on first use and finding the same data when called again on that folder; `location` is the
// --db value of the program for that folder.

#include "backend/storage/IStorage.h"

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace backend::test {

struct StorageFactory {
  std::string name;
  // "" and `error` set when the store cannot be reached.
  std::function<std::string(const std::string& folder, std::string* error)> location;

  std::unique_ptr<IStorage> Open(const std::string& folder, std::string* error) const;
};

// Test names and failure reports show the store's name.
inline void PrintTo(const StorageFactory& factory, std::ostream* out) {
  *out << factory.name;
}

// Every store the storage suites run against: SQLite, and PostgreSQL on the test process's own cluster.
std::vector<StorageFactory> StorageFactories();

// The store the service-level suites run on: the one $ARENA_TEST_STORE names (any case), SQLite when unset;
// nullopt and `error` set for an unknown name.
std::optional<StorageFactory> ServiceStorageFactory(std::string* error);

}  // namespace backend::test
