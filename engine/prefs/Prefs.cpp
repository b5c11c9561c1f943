/*
 * Loads the JSON store once at construction and writes it back whole on Save. A file that cannot
 * be read or parsed is moved aside first; if that fails, a blocker message is stored and Save
 * refuses to write for the rest of the object's life.
 */
#include "engine/prefs/Prefs.h"

#include "engine/log/Log.h"
#include "engine/prefs/AtomicFile.h"

#include <exception>

namespace engine {

Prefs::Prefs(std::filesystem::path profileFolder) : PrefsStore("Prefs"), _folder(std::move(profileFolder)) {
  const std::filesystem::path path = FilePath();
  AtomicFile::RemoveStaleTemps(path);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  std::string text;
  std::string reason;
  if (AtomicFile::Read(path, &text, &reason)) {
    try {
      FromJson(text);
      return;
    } catch (const std::exception& e) {
      // Parse failures join read failures below, so both take the same keep-aside path.
      reason = std::string("its values do not parse: ") + e.what();
    }
  }
  std::string error;
  const std::filesystem::path kept = AtomicFile::KeepAside(path, &error);
  if (kept.empty()) {
    log::Error("Prefs: cannot open {}: {}; could not keep it aside ({}), so it will not be saved over",
               path.string(), reason, error);
    _saveBlocker = "the unreadable " + path.string() + " could not be kept aside";
    return;
  }
  log::Error("Prefs: cannot open {}: {}; kept it as {} and started an empty store", path.string(), reason,
             kept.string());
}

bool Prefs::Save(std::string* error) {
  // A non-empty blocker skips the write and becomes the reported failure; otherwise Write fills in
  // the reason.
  std::string failure = _saveBlocker;
  if (failure.empty() && AtomicFile::Write(FilePath(), ToJson(), 0644, &failure)) return true;
  log::Error("Prefs: cannot save {}: {}", FilePath().string(), failure);
  if (error) *error = failure;
  return false;
}

}  // namespace engine
