#pragma once
// PurchaseList: the shop catalogue; start-up replaces what the document holds with the backend's catalogue.

#include <vector>

#include "game/cloud/ConfigRecord.h"
#include "game/cloud/ShopItem.h"

namespace game {

class PurchaseList : public ConfigRecord {
 public:
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.PurchaseList";

  std::vector<ShopItem> Items;

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("Items", r.Items);
  }
};

}  // namespace game
