/*
 * Turns a click on the button of its own object into a message popup: OnCreated hooks the button,
 * and OnClick looks up both texts, gets the popup from the factory and passes it to the window
 * manager.
 */
#include "game/ui/ShowPopupOnlyTextController.h"

#include "game/ui/PopupFactory.h"
#include "game/ui/Vocabulary.h"
#include "game/ui/WindowManager.h"

namespace game {

void ShowPopupOnlyTextController::Construct(WindowManager& windowManager, PopupFactory& popupFactory,
                                            Vocabulary& vocabulary) {
  _windowManager = &windowManager;
  _popupFactory = &popupFactory;
  _vocabulary = &vocabulary;
}

void ShowPopupOnlyTextController::OnCreated() {
  _button = GetComponent<engine::Button>();
  if (!_button) return;
  _listener = _button->AddClickListener([this] { OnClick(); });
}

void ShowPopupOnlyTextController::OnDestroyed() {
  _listener.Reset();
}

void ShowPopupOnlyTextController::OnClick() {
  if (!_windowManager || !_popupFactory || !_vocabulary) return;
  WindowManager* windowManager = _windowManager;
  // The Ok action captures the window manager and not this component, so it doesn't depend on the
  // component outliving the popup.
  engine::GameObject* popup = _popupFactory->GetOnlyText(
      _vocabulary->Get(TitleIds), _vocabulary->Get(TextIds), [windowManager] { windowManager->HideTop(); });
  if (!popup) return;
  windowManager->Show(popup, false);
}

}  // namespace game
