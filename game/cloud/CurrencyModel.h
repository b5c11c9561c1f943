#pragma once
// CurrencyModel: the coin and gold balances as the backend last reported them.

#include "game/base/NotifiableValue.h"

namespace game {

class CurrencyModel {
 public:
  NotifiableValue<int> Coins;
  NotifiableValue<int> Gold;
};

}  // namespace game
