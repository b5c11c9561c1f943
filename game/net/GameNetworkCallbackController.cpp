#include "game/net/GameNetworkCallbackController.h"

#include "engine/di/SignalBus.h"
#include "engine/log/Log.h"
#include "game/base/GameplaySignals.h"
#include "game/base/MachineState.h"
#include "game/net/NetworkCallback.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

namespace game {

void GameNetworkCallbackController::Construct(MachineState& machineState, WindowManager& windowManager,
                                              PopupFactory& popupFactory, engine::di::SignalBus& signalBus,
                                              NetworkCallback& networkCallback) {
  _machineState = &machineState;
  _windowManager = &windowManager;
  _popupFactory = &popupFactory;
  _signalBus = &signalBus;
  _onDisconnected = networkCallback.OnDisconnectedAction.Add([this] { OnDisconnectedAction(); });
  _onLeftRoom = networkCallback.OnLeftRoomAction.Add([this] { OnLeftRoomAction(); });
}

void GameNetworkCallbackController::OnDestroyed() {
  _onDisconnected.Reset();
  _onLeftRoom.Reset();
}

bool GameNetworkCallbackController::InMatch() const {
  const IState* state = _machineState->Actual();
  return state && state->Id() == MatchStateId;
}

void GameNetworkCallbackController::OnLeftRoomAction() {
  if (!InMatch()) {
    // A leave or disconnect made on purpose by another flow (a reconnection) arrives after that flow has
    // moved the application on; going to the menu now would cut it short.
    engine::log::Info("GameNetworkCallbackController: the room was left outside the match; ignored");
    return;
  }
  _windowManager->HideAll();
  _machineState->Transition(StateTransitions::GoMenu);
}

void GameNetworkCallbackController::OnDisconnectedAction() {
  if (!InMatch()) {
    engine::log::Info("GameNetworkCallbackController: disconnected outside the match; ignored");
    return;
  }
  WindowManager* windows = _windowManager;
  engine::di::SignalBus* bus = _signalBus;
  PopupFactory* popups = _popupFactory;
  OnLeftRoomAction();  // may end this component's scene; nothing below reads this object
  engine::GameObject* popup =
      popups->GetOnlyText(DisconnectedTitle, DisconnectedText, [windows] { windows->HideTop(); });
  if (popup) windows->Show(popup);
  bus->Fire(GameplaySignals::Disconnect{});
}

}  // namespace game
