/*
 * Requests the shop items and stores them in the configuration, asking again when the player
 * presses retry.
 */
#include "game/app/ParseShopItems.h"

#include "game/cloud/DataHolder.h"
#include "game/cloud/ITitleCloudStorage.h"
#include "game/cloud/PurchaseList.h"

#include "engine/log/Log.h"

namespace game {

void ParseShopItems::Action() {
  DownloadShopItems();
  StartRoutine(EndOfFrame());
}

void ParseShopItems::DownloadShopItems() {
  _titleCloudStorage->GetShopItems([this](const std::vector<ShopItem>& items) { OnSuccessed(items); },
                                   [this] { ShowErrorPopup(ErrorText, [this] { DownloadShopItems(); }); });
}

void ParseShopItems::OnSuccessed(const std::vector<ShopItem>& items) {
  if (auto purchases = _dataHolder->GetConfig<PurchaseList>()) {
    purchases->Items = items;
  } else {
    // The action still finishes here: a retry would fetch only the items again and could not add
    // the missing list.
    engine::log::Warning("ParseShopItems: the configuration has no PurchaseList");
  }
  SetDone();
}

}  // namespace game
