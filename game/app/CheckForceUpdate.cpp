#include "game/app/CheckForceUpdate.h"

#include "game/cloud/ConnectionConfig.h"
#include "game/cloud/DataHolder.h"
#include "game/platform/IApplicationFacts.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

namespace game {

void CheckForceUpdate::Action() {
  auto connection = _dataHolder->GetConfig<ConnectionConfig>();
  if (connection && connection->ShouldUpdateToNewVersion) {
    // The popup stays: its button opens the store page, and the sequence never goes on.
    if (auto* popup = _popupFactory->GetOnlyText(ErrorTitle, UpdateText, [this] { OpenAppShop(); })) {
      _windowManager->Show(popup, false);
    }
  } else {
    SetDone();
  }
  StartRoutine(EndOfFrame());
}

void CheckForceUpdate::OpenAppShop() {
  if (_applicationFacts) _applicationFacts->OpenUrl(StorePrefix + _applicationFacts->Identifier());
}

}  // namespace game
