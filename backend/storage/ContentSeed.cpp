/*
 * Reads a content folder into a SeedData and hands that to a store in a single ApplySeed call.
 * Reading comes first and stops at the first bad file, so a malformed folder never reaches the
 * store. Helpers report failure by returning false with a message naming the file, and callers
 * pass it up unchanged.
 */
#include "backend/storage/ContentSeed.h"

#include "backend/api/FieldReader.h"
#include "backend/api/JsonBody.h"
#include "backend/storage/StorageOpener.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace backend {
namespace {

namespace fs = std::filesystem;

bool ReadText(const fs::path& path, std::string* text, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = fmt::format("cannot read {}", path.string());
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *text = buffer.str();
  return true;
}

// Parse errors arrive as FieldError, which knows nothing of the file, so the path is put in front
// here.
bool ReadJson(const fs::path& path, nlohmann::json* value, std::string* error) {
  std::string text;
  if (!ReadText(path, &text, error)) return false;
  try {
    *value = ParseJsonBody(text);
  } catch (const FieldError& e) {
    *error = fmt::format("{}: {}", path.string(), e.what());
    return false;
  }
  return true;
}

// Replaces every occurrence. The search resumes after the inserted text, so a version that itself
// contains the placeholder cannot loop forever: "a-{version}" with "1.2" becomes "a-1.2" and the
// search goes on at 5.
std::string ReplaceVersion(std::string key, const std::string& versionText) {
  const std::string placeholder = "{version}";
  for (size_t at = key.find(placeholder); at != std::string::npos; at = key.find(placeholder, at)) {
    key.replace(at, placeholder.size(), versionText);
    at += versionText.size();
  }
  return key;
}

// The index maps each key to a file whose text becomes the value. Entries are added as they are
// read, so after a failure the map may be partly filled and should be discarded.
bool LoadTitleData(const fs::path& dir, const std::string& versionText, StringMap* data, std::string* error) {
  fs::path index = dir / "title-data.json";
  nlohmann::json map;
  if (!ReadJson(index, &map, error)) return false;
  if (!map.is_object()) {
    *error = fmt::format("{} must be an object mapping keys to file names", index.string());
    return false;
  }
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (!it->is_string()) {
      *error = fmt::format("{}: the value of '{}' must be a file name", index.string(), it.key());
      return false;
    }
    // Normalising exposes climbs hidden inside a path: "a/../../x" becomes "../x" and is refused,
    // while "a/../x" becomes "x" and passes.
    fs::path file = it->get<std::string>();
    // Keeps the seed inside its own folder.
    if (file.is_absolute() || file.lexically_normal().string().starts_with("..")) {
      *error = fmt::format("{}: '{}' must be a file inside the folder", index.string(), file.string());
      return false;
    }
    std::string text;
    if (!ReadText(dir / file, &text, error)) return false;
    if (!IsValidUtf8(text)) {
      *error = fmt::format("{} is not valid UTF-8 text", (dir / file).string());
      return false;
    }
    // The version goes in before the check, so the length limit and the comma rule apply to the
    // final key.
    std::string key = ReplaceVersion(it.key(), versionText);
    if (!IsValidDataKey(key)) {
      *error = fmt::format("{}: key '{}' must have 1 to {} bytes and no comma", index.string(), key,
                           kMaxDataKeyBytes);
      return false;
    }
    (*data)[key] = text;
  }
  return true;
}

// Shared by the files that parse into one object. The parser signals bad content by throwing
// FieldError, in which case the output is not assigned.
template <typename T, typename Parse>
bool LoadShape(const fs::path& path, T* out, Parse parse, std::string* error) {
  nlohmann::json value;
  if (!ReadJson(path, &value, error)) return false;
  try {
    *out = parse(value);
  } catch (const FieldError& e) {
    *error = fmt::format("{}: {}", path.string(), e.what());
    return false;
  }
  return true;
}

}  // namespace

bool LoadSeedContent(const std::string& contentDir, const std::string& versionText, SeedData* seed,
                     std::string* error) {
  fs::path dir = contentDir;
  if (!fs::is_directory(dir)) {
    *error = fmt::format("content folder {} does not exist", contentDir);
    return false;
  }
  if (!LoadTitleData(dir, versionText, &seed->titleData, error)) return false;
  if (!LoadShape(dir / "currencies.json", &seed->currencies, CurrencyList::FromJson, error)) return false;
  // Parsed into a local first, so the seed's catalogue is set only once the whole file has been
  // accepted.
  Catalog catalog;
  if (!LoadShape(dir / "catalog.json", &catalog, Catalog::FromJson, error)) return false;
  seed->catalog = std::move(catalog);
  return true;
}

// Used by the server on a store it has already opened; the store stays open and owned by the
// caller.
bool SeedFromContent(IStorage& storage, const std::string& contentDir, const std::string& versionText,
                     std::string* error) {
  SeedData seed;
  if (!LoadSeedContent(contentDir, versionText, &seed, error)) return false;
  auto result = storage.ApplySeed(seed);
  if (!result.Ok()) {
    // Only the catalogue refers to other data (its currencies), so a refusal comes from it.
    const char* file = result.Error().failure == StorageFailure::UnknownCurrency ? "catalog.json: " : "";
    *error = fmt::format("seeding from {} failed: {}{}", contentDir, file, result.Error().message);
    return false;
  }
  return true;
}

bool SeedFromContent(const std::string& dbPath, const std::string& contentDir, const std::string& versionText,
                     std::string* error) {
  // Opens with one connection and without full sync; the store is released when this function
  // returns.
  auto storage = StorageOpener::Open(StoreSettings{dbPath, 1, false}, error);
  if (!storage) return false;
  return SeedFromContent(*storage, contentDir, versionText, error);
}

}  // namespace backend
