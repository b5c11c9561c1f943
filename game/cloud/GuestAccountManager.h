#pragma once
// GuestAccountManager: the guest identity kept on the device, made on first use and never changed; the
// login is its only use.

#include "engine/prefs/ProtectedPrefs.h"

#include <string>

namespace game {

class GuestAccountManager {
 public:
  static constexpr const char* KEY = "guest_account_id";

  void Construct(engine::ProtectedPrefs& prefs);

  // The stored identity; a new version-4 UUID is made and saved at once when there is none.
  std::string GuestAccountId();

  // A fresh random version-4 UUID in lower-case 8-4-4-4-12 form.
  static std::string NewUuid();

 private:
  engine::ProtectedPrefs* _prefs = nullptr;
};

}  // namespace game
