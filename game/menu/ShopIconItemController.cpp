/*
 * Gives a shop button's icon the sprite of its gold pack, once the parent button announces its
 * item.
 */
#include "game/menu/ShopIconItemController.h"

#include "game/menu/ShopItemButtonController.h"

namespace game {

void ShopIconItemController::OnCreated() {
  _button = GetComponentInParent<ShopItemButtonController>();
  if (_button) _fill = _button->AddOnInit([this](const ShopItem& item) { Fill(item); });
}

void ShopIconItemController::OnDestroyed() {
  _fill.Reset();
}

void ShopIconItemController::Fill(const ShopItem& item) {
  if (!Icon) return;
  // An item with none of these three Skus keeps the sprite already set.
  if (item.Sku == "gold_pack_0") Icon->sprite = Second0;
  if (item.Sku == "gold_pack_1") Icon->sprite = Second1;
  if (item.Sku == "gold_pack_2") Icon->sprite = Second2;
}

}  // namespace game
