#pragma once
// ShopItem: one entry of the backend's shop catalogue: what it costs, what it grants and the bonus shown.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace game {

struct ShopItem {
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Cloud.ShopItem";

  std::map<std::string, std::uint32_t> Price;  // prices by currency code
  std::string mainCurrency;                    // the first price's currency, in catalogue order
  std::uint32_t mainPrize = 0;                 // the price in mainCurrency
  std::uint32_t valueAdd = 0;                  // amount of the first bundled currency
  std::string addCurrency;                     // that currency's code
  std::int32_t bonus = 0;                      // percentage shown with the item
  std::string DisplayName;
  std::string Sku;
  bool Comsumable = false;

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("Price", r.Price);
    v("mainCurrency", r.mainCurrency);
    v("mainPrize", r.mainPrize);
    v("valueAdd", r.valueAdd);
    v("addCurrency", r.addCurrency);
    v("bonus", r.bonus);
    v("DisplayName", r.DisplayName);
    v("Sku", r.Sku);
    v("Comsumable", r.Comsumable);
  }

  bool operator==(const ShopItem&) const = default;
};

}  // namespace game
