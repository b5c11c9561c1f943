/*
 * Prices the packs once in Start, then on Next stores the index of the chosen one and swaps this
 * popup for the game-mode chooser.
 */
#include "game/menu/PopupGamePackController.h"

#include "game/cloud/LocalGameConfig.h"

namespace game {

void PopupGamePackController::OnCreated() {
  if (Next) _next = Next->AddClickListener([this] { OnNext(); });
}

void PopupGamePackController::OnDestroyed() {
  _next.Reset();
}

void PopupGamePackController::Start() {
  auto config = _dataHolder ? _dataHolder->GetConfig<LocalGameConfig>() : nullptr;
  if (!config || !_currencyModel) return;
  const int coins = _currencyModel->Coins.Value();
  // Cost follows the position in Items, while the item's description follows its own Index, so the
  // two must agree in the template. The shorter list ends the loop.
  for (std::size_t i = 0; i < Items.size() && i < config->GamePackList.size(); ++i) {
    auto* item = Items[i].Get();
    if (!item) continue;
    const int cost = config->GamePackList[i].Cost;
    item->SetCost(cost);
    item->SetAffordable(coins >= cost);
  }
}

void PopupGamePackController::OnNext() {
  for (std::size_t i = 0; i < Items.size(); ++i) {
    auto* item = Items[i].Get();
    auto* toggle = item ? item->GetToggle() : nullptr;
    // The first toggle that is on wins; with none on, Pack keeps its earlier value.
    if (toggle && toggle->IsOn()) {
      _gamePackModel->Pack = static_cast<int>(i);
      break;
    }
  }
  WindowManager* windows = _windowManager;  // HideTop destroys this component
  PopupFactory* popups = _popupFactory;
  windows->HideTop();
  if (auto* modes = popups->GetGameMode()) windows->Show(modes);
}

}  // namespace game
