/*
 * Asks the factory for a text popup and shows it, leaving the move to the menu to the popup's own
 * callback.
 */
#include "game/net/NetworkErrorPopup.h"

#include "engine/log/Log.h"
#include "game/base/MachineState.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

namespace game {

void NetworkErrorPopup::ShowCantJoin(PopupFactory& popupFactory, WindowManager& windowManager,
                                     MachineState& machineState) {
  // The callback can run after this method has returned, so both objects must live as long as the
  // popup.
  MachineState* machine = &machineState;
  WindowManager* windows = &windowManager;
  engine::GameObject* popup = popupFactory.GetOnlyText(Title, CantJoinText, [machine, windows] {
    machine->Transition(StateTransitions::GoMenu);
    windows->HideTop();
  });
  if (!popup) {
    engine::log::Warning("NetworkErrorPopup: no popup for \"{}\", back to the menu", CantJoinText);
    machine->Transition(StateTransitions::GoMenu);
    return;
  }
  windows->Show(popup);
}

}  // namespace game
