/*
 * Turns a back press into one of three results: close the top window, ask about leaving the match,
 * or nothing. Update only detects the key; OnBack decides from the window count and the current
 * state. The question's Yes answer runs BackToMenu.
 */
#include "game/ui/BackKeyController.h"

#include "game/base/CloudSignal.h"
#include "game/base/MachineState.h"
#include "game/platform/IRealtime.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/Vocabulary.h"
#include "game/ui/WindowManager.h"

#include "engine/di/SignalBus.h"
#include "engine/log/Log.h"
#include "engine/ui/Display.h"

namespace game {

// Only the realtime client and the display may be null; the rest come as references and are used
// without a check.
void BackKeyController::Construct(WindowManager& windowManager, PopupFactory& popupFactory,
                                  Vocabulary& vocabulary, MachineState& machineState,
                                  engine::di::SignalBus& signalBus, IRealtime* realtime,
                                  engine::Display* display) {
  _windowManager = &windowManager;
  _popupFactory = &popupFactory;
  _vocabulary = &vocabulary;
  _machineState = &machineState;
  _signalBus = &signalBus;
  _realtime = realtime;
  _display = display;
}

void BackKeyController::Update(float) {
  if (!_display) return;
  const engine::Input& input = _display->GetInput();
  // One condition for both keys, so pressing them in the same frame counts as a single press.
  if (input.GetKeyDown(engine::Key::Escape) || input.GetKeyDown(engine::Key::Back)) OnBack();
}

void BackKeyController::OnBack() {
  // Open windows come first, whatever the state. This also makes a second press close the question
  // that AskBackToMenu has shown, just as No does.
  if (_windowManager->Count() > 0) {
    _windowManager->HideTop();
    return;
  }
  // There may be no current state, and outside the match a press with no window open does nothing.
  const IState* state = _machineState->Actual();
  if (state && state->Id() == MatchState) AskBackToMenu();
}

void BackKeyController::AskBackToMenu() {
  // No needs only the window manager, so its lambda captures that pointer and not the controller.
  WindowManager* windows = _windowManager;
  engine::GameObject* popup = _popupFactory->YesNo(
      _vocabulary->Get("IDS_BACK_TO_MENU"), _vocabulary->Get("IDS_BACK_TO_MENU_TEXT"),
      [this] { BackToMenu(); }, [windows] { windows->HideTop(); });
  if (popup) _windowManager->Show(popup);
}

// The back-to-menu path of the match: the record is saved at once, the question goes, the room is left; the
// service's "left the room" then takes the client to the menu.
void BackKeyController::BackToMenu() {
  engine::log::Info("BackKeyController: back to the menu");
  _signalBus->Fire(CloudSignal::SendPlayerGamestateSignal{.Force = true});
  _windowManager->HideTop();
  // Outside a room, or without a client, the save and the closing of the question still happen.
  if (_realtime && _realtime->InRoom()) _realtime->LeaveRoom();
}

}  // namespace game
