#pragma once
// OpenLeadboardController: opens the match leaderboard, created through the container that injected the
// button so that a match's leaderboard gets the match's services.

#include "game/ui/OpenPanelController.h"
#include "game/ui/PopupFactory.h"

namespace game {

class OpenLeadboardController : public OpenPanelController {
 protected:
  engine::GameObject* CreatePanel() override { return _popupFactory->GetLeaderboard(*_diContainer); }
};

}  // namespace game
