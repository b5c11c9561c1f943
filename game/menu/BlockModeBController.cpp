/*
 * Decides once, at Start, whether mode B is open, from the player's experience and the configured
 * level. The button and the lock object get opposite states.
 */
#include "game/menu/BlockModeBController.h"

#include "game/cloud/GameModeConfig.h"
#include "game/cloud/LevelConfig.h"
#include "game/ui/CompositeFormat.h"

#include "engine/core/GameObject.h"

namespace game {

void BlockModeBController::Start() {
  // Without a player or a level curve nothing says the mode is closed.
  auto modes = _staticDataHolder ? _staticDataHolder->GetConfig<GameModeConfig>() : nullptr;
  auto levels = _dataHolder ? _dataHolder->GetConfig<LevelConfig>() : nullptr;
  if (!modes || !levels || !_record) return;
  // The curve's result is raised by one before comparing: a result of 4 gives level 5, which opens
  // a mode set to 5.
  const int shownLevel = levels->GetLevel(_record->Xp.Value()) + 1;
  const bool open = shownLevel >= modes->LockModeTwoToLevel;
  if (!open && Text) {
    Text->SetText(
        CompositeFormat(_vocabulary->Get("IDS_LOCK_MODE_B"), {std::to_string(modes->LockModeTwoToLevel)}));
  }
  if (ModeB) ModeB->interactable = open;
  if (auto* lock = LockButton.Get()) lock->SetActive(!open);
}

}  // namespace game
