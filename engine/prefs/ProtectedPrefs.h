#pragma once
// ProtectedPrefs: a preference store whose file is sealed (encrypted and authenticated) with a key made
// for this install, so key names and values can be neither read nor edited in the file.
//
// Files in the profile folder:
//   prefs.dat  "ARPS" + format byte 1 + 24-byte nonce + XChaCha20-Poly1305 of the values as JSON (the
//              5 header bytes are authenticated too); a fresh nonce on every save.
//   prefs.key  the 32-byte install key, mode 0600, written (atomically) before the first prefs.dat.
// A file that cannot be read or verified (tampered, truncated, another install's key) is logged as an
// error naming it, renamed to "<file>.corrupt" and the store starts empty. Main thread only.

#include "engine/prefs/PrefsStore.h"

#include <array>
#include <filesystem>
#include <string>

namespace engine {

class ProtectedPrefs : public PrefsStore {
 public:
  static constexpr const char* kFileName = "prefs.dat";
  static constexpr const char* kKeyFileName = "prefs.key";

  explicit ProtectedPrefs(std::filesystem::path profileFolder);
  ~ProtectedPrefs() override;
  ProtectedPrefs(const ProtectedPrefs&) = delete;
  ProtectedPrefs& operator=(const ProtectedPrefs&) = delete;

  using PrefsStore::Save;
  bool Save(std::string* error) override;

  std::filesystem::path FilePath() const { return _folder / kFileName; }
  std::filesystem::path KeyPath() const { return _folder / kKeyFileName; }

 private:
  void LoadKey();
  void Load();
  void SetAside(const std::filesystem::path& path, const std::string& reason,
                const char* outcome = "started an empty store");
  bool Fail(const std::string& message, std::string* error) const;

  std::filesystem::path _folder;
  std::array<unsigned char, 32> _key{};
  bool _keyOnDisk = false;
  bool _ready = false;       // libsodium initialised
  std::string _saveBlocker;  // why saving would destroy something we could not keep aside
};

}  // namespace engine
