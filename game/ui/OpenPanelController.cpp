#include "game/ui/OpenPanelController.h"

#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

namespace game {

void OpenPanelController::OnCreated() {
  _button = GetComponent<engine::Button>();
  if (_button) _listener = _button->AddClickListener([this] { Open(); });
}

void OpenPanelController::OnDestroyed() {
  _listener.Reset();
}

void OpenPanelController::Open() {
  engine::GameObject* panel = CreatePanel();
  if (!panel) return;
  _windowManager->HideAll();  // the new panel is not listed yet, so it stays
  _windowManager->Show(panel, false);
}

}  // namespace game
