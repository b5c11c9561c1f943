/*
 * Hands out one lasting identity: GuestAccountId reads the stored one or, finding none, has
 * NewUuid build one from random bytes, then stores and saves it. Construct must run first, and the
 * store it borrows must outlive the manager.
 */
#include "game/cloud/GuestAccountManager.h"

#include "engine/log/Log.h"
#include "engine/prefs/ProtectedPrefs.h"
#include "game/platform/SecureRandom.h"

#include <array>
#include <stdexcept>

namespace game {

void GuestAccountManager::Construct(engine::ProtectedPrefs& prefs) {
  _prefs = &prefs;
}

std::string GuestAccountManager::GuestAccountId() {
  if (!_prefs) throw std::logic_error("GuestAccountManager: used before Construct");
  // An empty value cannot name an account, so it counts as none.
  std::string id = _prefs->GetString(KEY, "");
  if (!id.empty()) return id;
  id = NewUuid();
  _prefs->SetString(KEY, id);
  std::string error;
  // A failed save is only logged: the caller still gets the new id.
  if (!_prefs->Save(&error)) {
    engine::log::Error("GuestAccountManager: could not save the guest identity: {}", error);
  }
  return id;
}

std::string GuestAccountManager::NewUuid() {
  std::array<unsigned char, 16> bytes{};
  SecureRandom::Fill(bytes.data(), bytes.size());
  // The masks keep the random low bits, so 0xFF becomes 0x4F here and 0xBF below.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Dashes before bytes 4, 6, 8 and 10 bring 32 hex digits to the reserved 36 characters.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0x0F];
  }
  return text;
}

}  // namespace game
