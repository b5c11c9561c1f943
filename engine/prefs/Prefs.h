#pragma once
// Prefs: a plain preference store, the values as readable JSON in "<profile>/settings.json".
// Main thread only.

#include "engine/prefs/PrefsStore.h"

#include <filesystem>
#include <string>

namespace engine {

class Prefs : public PrefsStore {
 public:
  static constexpr const char* kFileName = "settings.json";

  // An unreadable file is logged, kept aside as "<file>.corrupt" and the store starts empty.
  explicit Prefs(std::filesystem::path profileFolder);

  using PrefsStore::Save;
  bool Save(std::string* error) override;

  std::filesystem::path FilePath() const { return _folder / kFileName; }

 private:
  std::filesystem::path _folder;
  std::string _saveBlocker;
};

}  // namespace engine
