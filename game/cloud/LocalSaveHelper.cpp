/*
 * Keeps a string and a flag under separate keys and saves the store after each write. The two are
 * saved by separate calls, so a stop in between can leave one new and the other old.
 */
#include "game/cloud/LocalSaveHelper.h"

#include "engine/log/Log.h"
#include "engine/prefs/IPrefs.h"

namespace game {

void LocalSaveHelper::SaveLocal(engine::IPrefs& prefs, const std::string& value) {
  prefs.SetString(LocalKey, value);
  SaveNow(prefs, LocalKey);
}

std::string LocalSaveHelper::LoadLocal(const engine::IPrefs& prefs) {
  return prefs.GetString(LocalKey, "");
}

void LocalSaveHelper::SetShouldLoadLocal(engine::IPrefs& prefs, bool value) {
  prefs.SetBool(ShouldLocalKey, value);
  SaveNow(prefs, ShouldLocalKey);
}

bool LocalSaveHelper::GetShouldLoadLocal(const engine::IPrefs& prefs) {
  return prefs.GetBool(ShouldLocalKey, false);
}

// Callers learn nothing of a failure; the key serves only the log message.
void LocalSaveHelper::SaveNow(engine::IPrefs& prefs, const char* key) {
  std::string error;
  // The value stays in memory and goes out with the next successful save.
  if (!prefs.Save(&error)) engine::log::Error("LocalSaveHelper: could not save {}: {}", key, error);
}

}  // namespace game
