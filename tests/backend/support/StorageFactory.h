#pragma once
// StorageFactory: one kind of store the backend suites run against. `open` opens the store kept in a folder,
// creating it on first use and finding the same data when called again on that folder.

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
  std::function<std::unique_ptr<IStorage>(const std::string& folder, std::string* error)> open;
};

// Test names and failure reports show the store's name.
inline void PrintTo(const StorageFactory& factory, std::ostream* out) {
  *out << factory.name;
}

// Every store the storage suites run against; a second store joins the suites by being listed here.
std::vector<StorageFactory> StorageFactories();

// The store the service-level suites run on: the one $ARENA_TEST_STORE names, SQLite when unset; nullopt
// and `error` set for an unknown name.
std::optional<StorageFactory> ServiceStorageFactory(std::string* error);

}  // namespace backend::test
