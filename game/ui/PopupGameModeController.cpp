/*
 * Lets the player choose between two modes. Start fetches the configuration, sets the pictures and
 * attaches both button listeners; either click writes its mode into the lobby model and then runs
 * the shared StartGame. The mode is stored before the transition, so it is already set when
 * connecting begins.
 */
#include "game/ui/PopupGameModeController.h"

#include "game/base/LobbyModel.h"
#include "game/base/MachineState.h"
#include "game/cloud/GameModeConfig.h"
#include "game/cloud/StaticDataHolder.h"
#include "game/ui/WindowManager.h"

#include "engine/log/Log.h"

namespace game {

void PopupGameModeController::Construct(MachineState& machineState, StaticDataHolder& staticDataHolder,
                                        WindowManager& windowManager, LobbyModel& lobbyModel) {
  _machineState = &machineState;
  _staticDataHolder = &staticDataHolder;
  _windowManager = &windowManager;
  _lobbyModel = &lobbyModel;
}

void PopupGameModeController::Start() {
  if (_staticDataHolder) _gameModeConfig = _staticDataHolder->GetConfig<GameModeConfig>();
  if (_gameModeConfig) {
    if (ModeA) ModeA->sprite = _gameModeConfig->Mode0;
    if (ModeB) ModeB->sprite = _gameModeConfig->Mode1;
  } else {
    // Only the pictures depend on the configuration; the buttons are attached below either way.
    engine::log::Warning("PopupGameModeController: the static configuration has no GameModeConfig");
  }
  if (ButtonModeA) _listenerA = ButtonModeA->AddClickListener([this] { StartModeA(); });
  if (ButtonModeB) _listenerB = ButtonModeB->AddClickListener([this] { StartModeB(); });
}

void PopupGameModeController::OnDestroyed() {
  // Both listeners capture this, so they must not outlast the component.
  _listenerA.Reset();
  _listenerB.Reset();
}

void PopupGameModeController::StartModeA() {
  if (_lobbyModel) _lobbyModel->GameMode = GameMode::ModeA;
  // Has to stay the last call, because the component may be gone when it returns.
  StartGame();
}

void PopupGameModeController::StartModeB() {
  if (_lobbyModel) _lobbyModel->GameMode = GameMode::ModeB;
  StartGame();
}

void PopupGameModeController::StartGame() {
  MachineState* machineState = _machineState;  // HideTop destroys this component
  if (_windowManager) _windowManager->HideTop();
  // Goes through the local copy, since no member may be read once the window is hidden.
  if (machineState) machineState->Transition(StateTransitions::GoConnectToGame);
}

}  // namespace game
