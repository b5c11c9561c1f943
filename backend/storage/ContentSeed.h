#pragma once
// ContentSeed: loads the title data, currencies and catalogue of a content folder (title-data.json,
// currencies.json, catalog.json) and writes them into the backend's storage in one transaction.

#include "backend/storage/IStorage.h"

#include <string>

namespace backend {

// Reads and checks every file of `contentDir`; "{version}" in a title-data key becomes `versionText`.
// False with `error` naming the file on a missing or malformed file.
bool LoadSeedContent(const std::string& contentDir, const std::string& versionText, SeedData* seed,
                     std::string* error);

// Loads the content and applies it to any store; the overload with a --db value opens that store. Seeding
// again replaces the same title data keys, currencies and catalogue.
bool SeedFromContent(IStorage& storage, const std::string& contentDir, const std::string& versionText,
                     std::string* error);
bool SeedFromContent(const std::string& db, const std::string& contentDir, const std::string& versionText,
                     std::string* error);

}  // namespace backend
