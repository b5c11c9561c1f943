/*
 * Lists the stores that the contract tests run against and picks the one for the service tests.
 * Each factory turns a folder into a database location, a file path or a schema URL, and Open()
 * passes that to the same opener whichever store it is.
 */
#include "tests/backend/support/StorageFactory.h"

#include "backend/storage/StorageOpener.h"
#include "tests/backend/support/PostgresTestCluster.h"

#include <fmt/format.h>
#include <strings.h>

#include <cstdlib>
#include <functional>

namespace backend::test {

// An empty location means that it could not be made, and the reason is then already in error.
std::unique_ptr<IStorage> StorageFactory::Open(const std::string& folder, std::string* error) const {
  std::string db = location(folder, error);
  if (db.empty()) return nullptr;
  return StorageOpener::Open(StoreSettings{db, 4, false}, error);
}

std::vector<StorageFactory> StorageFactories() {
  return {
      // backend.db is where the program tests and TestService::DbPath look for the file.
      {"Sqlite", [](const std::string& folder, std::string*) { return folder + "/backend.db"; }},
      // One schema per folder: reopening the folder finds the same data, other tests see none of it.
      {"Postgresql",
       [](const std::string& folder, std::string* error) -> std::string {
         PostgresTestCluster* cluster = PostgresTestCluster::Shared(error);
         if (!cluster) return "";
         // The leading letter and fixed-length hex make any folder path a valid schema name.
         return cluster->SchemaUrl(fmt::format("t{:016x}", std::hash<std::string>()(folder)), error);
       }},
  };
}

std::optional<StorageFactory> ServiceStorageFactory(std::string* error) {
  const char* wanted = std::getenv("ARENA_TEST_STORE");
  auto factories = StorageFactories();
  // Unset or empty, the variable selects the first factory, Sqlite, which needs no server.
  if (!wanted || !*wanted) return factories.front();
  std::string names;
  for (const auto& factory : factories) {
    if (strcasecmp(factory.name.c_str(), wanted) == 0) return factory;
    names += (names.empty() ? "" : ", ") + factory.name;
  }
  *error =
      std::string("ARENA_TEST_STORE names no store the tests know: '") + wanted + "' (known: " + names + ")";
  return std::nullopt;
}

}  // namespace backend::test
