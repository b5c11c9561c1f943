#pragma once
// PlayerSignal: changes to the player's record, balances and shop purchases.

#include "game/base/CurrencyType.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace game {

struct ShopItem;

struct PlayerSignal {
  struct CreatePlayerSignal {};
  struct AddCurrencySignal {
    game::CurrencyType CurrencyType = game::CurrencyType::Coins;
    int32_t Amount = 0;
  };
  struct BuyShopItemSignal {
    std::shared_ptr<const ShopItem> Item;
    std::function<void()> OnSuccess;
    std::function<void()> OnError;
  };
  struct UpdateAttributes {};
  struct UpdateSkills {};
};

}  // namespace game
