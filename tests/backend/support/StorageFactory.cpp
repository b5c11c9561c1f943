#include "tests/backend/support/StorageFactory.h"

#include "backend/storage/SqliteStorage.h"

#include <cstdlib>

namespace backend::test {

std::vector<StorageFactory> StorageFactories() {
  return {
      {"Sqlite",
       [](const std::string& folder, std::string* error) -> std::unique_ptr<IStorage> {
         // backend.db is where the program tests and TestService::DbPath look for the file.
         return SqliteStorage::Open(StorageOptions{folder + "/backend.db", false, 4}, error);
       }},
  };
}

std::optional<StorageFactory> ServiceStorageFactory(std::string* error) {
  const char* wanted = std::getenv("ARENA_TEST_STORE");
  auto factories = StorageFactories();
  if (!wanted || !*wanted) return factories.front();
  std::string names;
  for (const auto& factory : factories) {
    if (factory.name == wanted) return factory;
    names += (names.empty() ? "" : ", ") + factory.name;
  }
  *error =
      std::string("ARENA_TEST_STORE names no store the tests know: '") + wanted + "' (known: " + names + ")";
  return std::nullopt;
}

}  // namespace backend::test
