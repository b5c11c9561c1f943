#include "game/cloud/NeedMoreGoldCommand.h"

#include "game/platform/IAnalytics.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

namespace game {

void NeedMoreGoldCommand::Execute(std::int32_t amount) {
  _analytics->SendEvent("NeedMoregold.Show", "");
  _windowManager->HideAll();
  // A missing template is logged by the factory; there is then nothing to show.
  if (engine::GameObject* popup = _popupFactory->NeedMoreGold(amount)) _windowManager->Show(popup);
}

}  // namespace game
