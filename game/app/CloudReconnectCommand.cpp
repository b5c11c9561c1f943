/*
 * Recovers from a backend failure with a check that reschedules itself through a delayed call, so
 * frames keep running while it waits. Attempts have no upper limit.
 */
#include "game/app/CloudReconnectCommand.h"

#include "game/base/MachineState.h"
#include "game/platform/IDeviceNetwork.h"
#include "game/platform/IRealtimeSettings.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace game {

void CloudReconnectCommand::Execute() {
  if (_realtime) {
    if (_realtime->InRoom()) _realtime->LeaveRoom(true);
    _realtime->Disconnect();
  }
  engine::GameObject* popup = _popupFactory->GetReconnect();
  // Hiding comes first, or HideAll would take the reconnect popup down as well.
  _windowManager->HideAll();
  if (popup) _windowManager->Show(popup, false);
  TryRecconect();
}

// The command lives (through the delayed call holding it) until an attempt finds a network.
void CloudReconnectCommand::TryRecconect() {
  if (_deviceNetwork->Reachability() != NetworkReachability::NotReachable) {
    ReconnectSuccessed();
    return;
  }
  engine::log::Error("Error. Check internet connection!");
  // Checks fall at 0, 5, 10 and 15 s, so a network that returns after 12 s is noticed at 15 s.
  // shared_from_this needs the command to be owned by a shared_ptr.
  _world->Tweens().DelayedCall(RetrySeconds, [self = shared_from_this()] { self->TryRecconect(); });
}

void CloudReconnectCommand::ReconnectSuccessed() {
  _windowManager->HideTop();
  _machineState->Transition(StateTransitions::GoReconnect);
}

}  // namespace game
