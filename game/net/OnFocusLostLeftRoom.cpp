/*
 * Leads focus loss and pause into one disconnect, which a repeated callback outside a room does
 * not trigger again.
 */
#include "game/net/OnFocusLostLeftRoom.h"

#include "game/platform/IRealtime.h"

namespace game {

void OnFocusLostLeftRoom::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) LeftRoom();
}

void OnFocusLostLeftRoom::OnApplicationPause(bool paused) {
  if (paused) LeftRoom();
}

void OnFocusLostLeftRoom::LeftRoom() {
  if (_realtime && _realtime->InRoom()) _realtime->Disconnect();
}

}  // namespace game
