#pragma once
// BuyShopItemCommand: buys the signal's catalogue item through the backend's purchase route (its main price
// in its main currency), then runs the signal's OnSuccess or OnError; a successful purchase reloads the
// balances through the title storage.

#include "game/base/PlayerSignal.h"
#include "game/cloud/ITitleCloudStorage.h"
#include "game/cloud/ShopItem.h"

#include "engine/log/Log.h"

namespace game {

class BuyShopItemCommand {
 public:
  void Construct(ITitleCloudStorage& titleCloudStorage) { _storage = &titleCloudStorage; }

  void Execute(const PlayerSignal::BuyShopItemSignal& signal) {
    if (!signal.Item) {
      engine::log::Error("BuyShopItemCommand: the signal names no item to buy");
      if (signal.OnError) signal.OnError();
      return;
    }
    engine::log::Info("Virtual buy: {}", signal.Item->Sku);
    _storage->BuyItem(*signal.Item, signal.OnSuccess, signal.OnError);
  }

 private:
  ITitleCloudStorage* _storage = nullptr;
};

}  // namespace game
