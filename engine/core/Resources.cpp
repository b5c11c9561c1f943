/*
 * Maps relative names to files under the root, reads them whole and parses JSON where asked. Text
 * and template lookups go through the cache, then the path check, then the disk. Results are
 * remembered under the path as given, including misses, so a file added after a failed lookup is
 * not noticed. Scene documents are read afresh each time. With an empty root, only templates added
 * in code can be found.
 */
#include "engine/core/Resources.h"

#include "engine/log/Log.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {

std::optional<nlohmann::json> Parse(const std::string& text, std::string_view what) {
  try {
    return nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::parse_error& e) {
    log::Error("Resources: {} is not valid JSON: {}", what, e.what());
    return std::nullopt;
  }
}

std::string WithExtension(std::string_view path, std::string_view extension) {
  std::string result(path);
  if (!result.ends_with(extension)) result += extension;
  return result;
}

}  // namespace

Resources::Resources(std::filesystem::path root) : _root(std::move(root)) {}

bool Resources::SafeRelative(std::string_view path) const {
  if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
  // A colon would admit drive prefixes such as "C:", and a NUL could cut the path short in system
  // calls.
  if (path.find(':') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    // Only a whole part equal to ".." is refused: "a/../b" fails while "a..b" passes.
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::string> Resources::ReadFile(const std::filesystem::path& file) const {
  // The error_code overload reports trouble as false instead of throwing, and directories are
  // turned away too.
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  if (auto it = _texts.find(path); it != _texts.end()) return it->second;
  if (!SafeRelative(path)) {
    log::Warning("Resources: refused path \"{}\"", path);
    return std::nullopt;
  }
  std::optional<std::string> text;
  if (!_root.empty()) {
    for (const std::filesystem::path& base : {_root / "resources", _root}) {
      for (const char* extension : {"", ".txt", ".json"}) {
        text = ReadFile(base / (std::string(path) + extension));
        if (text) break;
      }
      if (text) break;
    }
  }
  _texts.emplace(std::string(path), text);
  return text;
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) {
  auto text = LoadText(path);
  if (!text) return std::nullopt;
  // Only the text is cached, so each call parses again and a malformed file is logged each time.
  return Parse(*text, path);
}

const Template* Resources::LoadTemplate(std::string_view path) {
  if (auto it = _templates.find(path); it != _templates.end()) return it->second.get();
  if (!SafeRelative(path)) {
    log::Warning("Resources: refused path \"{}\"", path);
    return nullptr;
  }
  std::unique_ptr<Template> loaded;
  if (!_root.empty()) {
    if (auto text = ReadFile(_root / "templates" / WithExtension(path, ".json"))) {
      if (auto json = Parse(*text, path))
        loaded = std::make_unique<Template>(std::string(path), std::move(*json));
    }
  }
  const Template* result = loaded.get();
  // A null entry records a missing or malformed file, so later calls return nullptr without
  // reading or logging again.
  _templates.emplace(std::string(path), std::move(loaded));
  return result;
}

bool Resources::TemplateExists(std::string_view path) const {
  if (auto it = _templates.find(path); it != _templates.end()) return it->second != nullptr;
  if (_root.empty() || !SafeRelative(path)) return false;
  std::error_code error;
  // Without a cache entry only the file's presence counts, so a malformed template reads as
  // existing until LoadTemplate has tried it.
  return std::filesystem::is_regular_file(_root / "templates" / WithExtension(path, ".json"), error);
}

const Template& Resources::AddTemplate(std::string path, nlohmann::json root) {
  auto added = std::make_unique<Template>(path, std::move(root));
  const Template& result = *added;
  // Replacing an entry destroys the old Template, so pointers from earlier LoadTemplate calls for
  // this path must not be used afterwards.
  _templates[std::move(path)] = std::move(added);
  return result;
}

std::optional<nlohmann::json> Resources::LoadSceneDocument(std::string_view name) {
  if (_root.empty()) return std::nullopt;
  if (!SafeRelative(name)) {
    log::Warning("Resources: refused path \"{}\"", name);
    return std::nullopt;
  }
  auto text = ReadFile(_root / "scenes" / WithExtension(name, ".json"));
  if (!text) return std::nullopt;
  return Parse(*text, name);
}

}  // namespace engine
