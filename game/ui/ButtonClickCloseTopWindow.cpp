/*
 * Links a button's click to the window manager for as long as the component lives.
 */
#include "game/ui/ButtonClickCloseTopWindow.h"

#include "game/ui/WindowManager.h"

namespace game {

void ButtonClickCloseTopWindow::OnCreated() {
  _button = GetComponent<engine::Button>();
  if (!_button) return;
  _listener = _button->AddClickListener([this] {
    // Read at click time, so Construct may also run after OnCreated.
    if (_windowManager) _windowManager->HideTop();
  });
}

void ButtonClickCloseTopWindow::OnDestroyed() {
  _listener.Reset();
}

}  // namespace game
