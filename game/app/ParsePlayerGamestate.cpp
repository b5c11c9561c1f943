/*
 * Obtains the player's record and then lets loading go on. A flagged local copy is tried first
 * and, once bound, announced for upload; otherwise the cloud copy is requested, and its callbacks
 * bind it, create a new player or offer a retry. Both copies go through ParseAndBind, which
 * reports bad text by an exception.
 */
#include "game/app/ParsePlayerGamestate.h"

#include "game/base/CloudSignal.h"
#include "game/base/PlayerSignal.h"
#include "game/cloud/CloudKeys.h"
#include "game/cloud/IUserCloudStorage.h"
#include "game/cloud/LocalSaveHelper.h"
#include "game/cloud/PlayerGamestate.h"
#include "game/cloud/PlayerGamestateBinder.h"
#include "game/cloud/SerializeHelper.h"

#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/log/Log.h"
#include "engine/prefs/ProtectedPrefs.h"

namespace game {

void ParsePlayerGamestate::Action() {
  // The download starts when the flag is off or when the local copy fails to load, and not after a
  // local success.
  if (!LocalSaveHelper::GetShouldLoadLocal(*_prefs) || !LoadLocalAndSend()) DownloadPlayerGamestate();
  _signalBus->Fire(CloudSignal::GetPlayerInventorySignal{});
  StartRoutine(EndOfFrame());
}

// A local copy that cannot be read is not trusted: the cloud copy is downloaded instead.
bool ParsePlayerGamestate::LoadLocalAndSend() {
  try {
    ParseAndBind(LocalSaveHelper::LoadLocal(*_prefs));
  } catch (const std::exception& error) {
    engine::log::Error("ParsePlayerGamestate: local copy parse error: {}", error.what());
    return false;
  }
  // Comes after the bind, so that a copy that failed to parse is not sent.
  _signalBus->Fire(CloudSignal::SendPlayerGamestateSignal{true});
  SetDone();
  return true;
}

void ParsePlayerGamestate::DownloadPlayerGamestate() {
  _userCloudStorage->GetUserData(
      CloudKeys::BasePlayerGamestate, [this](const std::string& text) { OnSuccessed(text); },
      [this] { ShowErrorPopup(ErrorText, [this] { DownloadPlayerGamestate(); }); }, [this] { NewPlayer(); });
}

void ParsePlayerGamestate::OnSuccessed(const std::string& text) {
  try {
    ParseAndBind(text);
    SetDone();
  } catch (const std::exception& error) {
    engine::log::Error("ParsePlayerGamestate: parse error: {}", error.what());
    // An unreadable cloud record leads to a retry and not to NewPlayer, so it is not replaced by a
    // fresh one.
    ShowErrorPopup(ErrorText, [this] { DownloadPlayerGamestate(); });
  }
}

void ParsePlayerGamestate::NewPlayer() {
  _signalBus->Fire(PlayerSignal::CreatePlayerSignal{});
  SetDone();
}

// The binder also injects the record and connects its skill changes to UpdateSkills.
void ParsePlayerGamestate::ParseAndBind(const std::string& text) {
  PlayerGamestateBinder::ParseAndBind(*_container, text);
}

}  // namespace game
