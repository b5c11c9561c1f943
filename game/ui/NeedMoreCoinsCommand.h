#pragma once
// NeedMoreCoinsCommand: reports missing coins (see NeedMoreCurrencyCommand).

#include "game/ui/NeedMoreCurrencyCommand.h"

#include <cstdint>

namespace game {

class NeedMoreCoinsCommand : public NeedMoreCurrencyCommand {
 public:
  // `amount` is the missing amount.
  void Execute(std::int32_t amount) { Report("NeedMoreCoins.Show", &PopupFactory::NeedMoreCoins, amount); }
};

}  // namespace game
