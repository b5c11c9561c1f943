#pragma once
// DisplayCoinsCurrencyController: the coin counter; it follows the balance from its injection on.

#include "game/cloud/CurrencyModel.h"
#include "game/ui/DisplayCurrencyController.h"

#include "engine/core/FieldVisitor.h"

namespace game {

class DisplayCoinsCurrencyController : public DisplayCurrencyController {
 public:
  engine::Handle<engine::Text> Coins;

  static void Fields(engine::FieldVisitor& f, DisplayCoinsCurrencyController& c) { f("Coins", c.Coins); }
  void Construct(CurrencyModel& currencyModel) { Follow(currencyModel.Coins, Coins.Get()); }
};

}  // namespace game
