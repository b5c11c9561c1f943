#pragma once
// DisplayGoldCurrencyController: the gold counter; it follows the balance from before its first frame.

#include "game/cloud/CurrencyModel.h"
#include "game/ui/DisplayCurrencyController.h"

#include "engine/core/FieldVisitor.h"

namespace game {

class DisplayGoldCurrencyController : public DisplayCurrencyController {
 public:
  engine::Handle<engine::Text> Gold;

  static void Fields(engine::FieldVisitor& f, DisplayGoldCurrencyController& c) { f("Gold", c.Gold); }
  void Construct(CurrencyModel& currencyModel) { _currencyModel = &currencyModel; }
  void Start() override { Follow(_currencyModel->Gold, Gold.Get()); }

 private:
  CurrencyModel* _currencyModel = nullptr;
};

}  // namespace game
