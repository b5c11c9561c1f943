#pragma once
// NeedMoreGoldCommand: reports missing gold (see NeedMoreCurrencyCommand).

#include "game/ui/NeedMoreCurrencyCommand.h"

#include <cstdint>

namespace game {

class NeedMoreGoldCommand : public NeedMoreCurrencyCommand {
 public:
  // `amount` is the missing amount.
  void Execute(std::int32_t amount) { Report("NeedMoregold.Show", &PopupFactory::NeedMoreGold, amount); }
};

}  // namespace game
