#pragma once
// LocalSaveHelper: the local copy of the player record and the flag saying it is newer than the cloud copy,
// both in the protected preference store. Every write saves the store at once.

#include <string>

namespace engine {
class IPrefs;
}

namespace game {

class LocalSaveHelper {
 public:
  static constexpr const char* LocalKey = "local_data";
  static constexpr const char* ShouldLocalKey = "should_local_data";

  static void SaveLocal(engine::IPrefs& prefs, const std::string& value);
  // Empty when nothing was saved.
  static std::string LoadLocal(const engine::IPrefs& prefs);
  static void SetShouldLoadLocal(engine::IPrefs& prefs, bool value);
  // False when the flag was never written.
  static bool GetShouldLoadLocal(const engine::IPrefs& prefs);

 private:
  static void SaveNow(engine::IPrefs& prefs, const char* key);
};

}  // namespace game
