#pragma once
// OpenAttributtesController: opens the attributes panel.

#include "game/ui/OpenPanelController.h"
#include "game/ui/PopupFactory.h"

namespace game {

class OpenAttributtesController : public OpenPanelController {
 protected:
  engine::GameObject* CreatePanel() override { return _popupFactory->GetAttributes(); }
};

}  // namespace game
