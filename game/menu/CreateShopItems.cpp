/*
 * Builds the shop list once, on creation: one template instance per configured purchase, each
 * initialized with its item. The created buttons are collected in _items in the order of the
 * configuration.
 */
#include "game/menu/CreateShopItems.h"

#include "game/cloud/CurrencyHelpers.h"
#include "game/cloud/PurchaseList.h"
#include "game/menu/ShopItemButtonController.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace game {

void CreateShopItems::OnCreated() {
  if (!_dataHolder) return;  // no title configuration yet (a run still loading): nothing to show
  auto purchases = _dataHolder->GetConfig<PurchaseList>();
  if (!purchases) {
    engine::log::Warning("CreateShopItems: the configuration has no PurchaseList");
    return;
  }
  // Without a Parent set, the items are placed under this object.
  engine::GameObject* parent = Parent.Get() ? Parent.Get() : &GetGameObject();
  const std::string coins = CurrencyHelpers::CurrencyToId(CurrencyType::Coins);
  for (const ShopItem& item : purchases->Items) {
    // Items that add coins use the main template, and those that add another currency use the
    // second.
    const std::string& path = item.addCurrency == coins ? MainItem : SecondItem;
    engine::InstantiateOptions options;
    options.parent = &parent->GetTransform();
    engine::GameObject* view = _container->InstantiateTemplate(path, options);
    auto* button = view ? view->GetComponentInChildren<ShopItemButtonController>(true) : nullptr;
    // A template that could not be created and one without the button end up here alike; the loop
    // goes on, so one bad item does not empty the shop.
    if (!button) {
      engine::log::Error("CreateShopItems: {} has no ShopItemButtonController", path);
      continue;
    }
    button->Init(item);
    _items.push_back(button);
  }
}

}  // namespace game
