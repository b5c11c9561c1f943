/*
 * Turns a click on the play button into an analytics event and a game-state signal, followed by
 * either a direct transition towards a match or a mode popup. The configuration is fetched once in
 * Start and kept, so clicks do not look it up again.
 */
#include "game/ui/PlayButtonController.h"

#include "game/base/CloudSignal.h"
#include "game/base/MachineState.h"
#include "game/cloud/GameModeConfig.h"
#include "game/cloud/StaticDataHolder.h"
#include "game/platform/IAnalytics.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

#include "engine/di/SignalBus.h"

namespace game {

void PlayButtonController::OnCreated() {
  _button = GetComponent<engine::Button>();
  if (_button) _listener = _button->AddClickListener([this] { OnClick(); });
}

void PlayButtonController::Start() {
  _gameModeConfig = _staticDataHolder->GetConfig<GameModeConfig>();
}

void PlayButtonController::OnDestroyed() {
  _listener.Reset();
}

void PlayButtonController::OnClick() {
  _analyticsService->SendEvent("PlayButtonController.OnClick", "info");
  // Fired before the branch, so it goes out on both paths, even if the player then picks no mode.
  _signalBus->Fire(CloudSignal::SendPlayerGamestateSignal{true});
  // A missing configuration counts as a single mode, so the button still works without one.
  if (!_gameModeConfig || !_gameModeConfig->EnabledTwoModes) {
    _machineState->Transition(StateTransitions::GoConnectToGame);
    return;
  }
  engine::GameObject* popup = _gameModeConfig->GameModePopupPath.empty()
                                  ? _popupFactory->GetGameMode()
                                  : _popupFactory->GetCustomPopup(_gameModeConfig->GameModePopupPath);
  // No transition happens on this path; it is left to the popup.
  if (popup) _windowManager->Show(popup, false);
}

}  // namespace game
