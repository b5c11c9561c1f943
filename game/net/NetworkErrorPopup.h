#pragma once
// NetworkErrorPopup: the "Error" popup of a failed connection or matchmaking; its button goes back to the
// menu. When the popup cannot be made the menu comes at once, so the player is never left waiting.

namespace game {

class MachineState;
class PopupFactory;
class WindowManager;

class NetworkErrorPopup {
 public:
  static constexpr const char* Title = "Error";
  static constexpr const char* CantJoinText = "Can't join the game!";

  static void ShowCantJoin(PopupFactory& popupFactory, WindowManager& windowManager,
                           MachineState& machineState);
};

}  // namespace game
