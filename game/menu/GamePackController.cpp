#include "game/menu/GamePackController.h"

#include "game/cloud/LocalGameConfig.h"
#include "game/ui/CompositeFormat.h"

namespace game {

void GamePackController::OnCreated() {
  if (Description) _descriptionFormat = Description->GetText();
}

void GamePackController::SetCost(int cost) {
  if (Cost) Cost->SetText(std::to_string(cost));
  auto config = _dataHolder ? _dataHolder->GetConfig<LocalGameConfig>() : nullptr;
  if (!Description || !config || Index < 0 || Index >= static_cast<int>(config->GamePackList.size())) return;
  // The pack adds its ammunition to each of the two weapons: both placeholders carry the same number.
  const std::string bullets = std::to_string(config->GamePackList[Index].Bullet);
  Description->SetText(CompositeFormat(_descriptionFormat, {bullets, bullets}));
}

void GamePackController::SetAffordable(bool affordable) {
  if (auto* toggle = GetToggle()) toggle->interactable = affordable;
  if (Cost) Cost->color = affordable ? engine::Color::White() : engine::Color{0.94f, 0.27f, 0.24f, 1.0f};
}

}  // namespace game
