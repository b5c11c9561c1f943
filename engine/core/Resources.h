#pragma once
// Resources: content files by path under one root folder (normally <repo>/content), cached.
//
//   LoadText("Vocabulary")               -> resources/Vocabulary, .txt or .json, then the same under the root
//   LoadTemplate("Popups/Waiting")       -> templates/Popups/Waiting.json
//   LoadSceneDocument("Game")            -> scenes/Game.json
// Paths are relative: absolute paths and ".." parts are refused with a warning, since some come from
// downloaded configuration.

#include "engine/core/Template.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
 public:
  explicit Resources(std::filesystem::path root);
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  const std::filesystem::path& Root() const { return _root; }

  // The file's text, or nullopt when no candidate exists.
  std::optional<std::string> LoadText(std::string_view path);
  // A JSON resource through the same lookup as LoadText; nullopt when missing or malformed (logged).
  std::optional<nlohmann::json> LoadJson(std::string_view path);
  // nullptr when missing, without a log (callers name their own context); a malformed file is logged.
  const Template* LoadTemplate(std::string_view path);
  bool TemplateExists(std::string_view path) const;
  // Registers a template made in code under a path (tests, generated content); replaces a cached one.
  const Template& AddTemplate(std::string path, nlohmann::json root);
  std::optional<nlohmann::json> LoadSceneDocument(std::string_view name);

 private:
  bool SafeRelative(std::string_view path) const;
  std::optional<std::string> ReadFile(const std::filesystem::path& file) const;

  std::filesystem::path _root;
  std::map<std::string, std::optional<std::string>, std::less<>> _texts;
  std::map<std::string, std::unique_ptr<Template>, std::less<>> _templates;
};

}  // namespace engine
