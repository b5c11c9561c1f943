#pragma once
// OpenSkillsController: opens the skill tree panel.

#include "game/ui/OpenPanelController.h"
#include "game/ui/PopupFactory.h"

namespace game {

class OpenSkillsController : public OpenPanelController {
 protected:
  engine::GameObject* CreatePanel() override { return _popupFactory->GetSkills(); }
};

}  // namespace game
