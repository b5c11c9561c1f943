#pragma once
// ITitleCloudStorage: title-wide data, the shop catalogue and purchases on the backend. Each call sends one
// request and returns; later, on the main loop, at most one of its callbacks runs (an empty one is skipped).

#include "game/cloud/ShopItem.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace game {

class ITitleCloudStorage {
 public:
  using Callback = std::function<void()>;
  using TitleData = std::map<std::string, std::string>;

  virtual ~ITitleCloudStorage() = default;

  // Adds the currency and sets CurrencyModel's coins ("C0") or gold ("C1") from the returned balance.
  virtual void AddCurrency(const std::string& currencyId, int amount, Callback onSuccess,
                           Callback onError) = 0;
  // Buys `item` with its main currency at its main price.
  virtual void BuyItem(const ShopItem& item, Callback onSuccess, Callback onError) = 0;
  // The catalogue of the current configuration's shop version, in catalogue order.
  virtual void GetShopItems(std::function<void(const std::vector<ShopItem>&)> onSuccess,
                            Callback onError) = 0;
  // Keys the backend does not hold are absent from the map.
  virtual void GetTitleData(const std::vector<std::string>& keys,
                            std::function<void(const TitleData&)> onSuccess, Callback onError) = 0;
};

}  // namespace game
