#pragma once
// MetaFixture: the progress fixture (a real backend and a logged-in client run) with what the meta screens'
// tests share: setting a balance through the backend, opening a popup and pressing its buttons.

#include "tests/game/progress/ProgressFixture.h"

#include "game/base/CurrencyType.h"
#include "game/cloud/CurrencyModel.h"
#include "game/ui/WindowManager.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

#include <string_view>

namespace game::testing {

class MetaFixture : public ProgressFixture {
 protected:
  void SetUp() override;

  CurrencyModel& Money() { return Container().Resolve<CurrencyModel>(); }
  WindowManager& Windows() { return Container().Resolve<WindowManager>(); }
  NotifiableValue<int>& Balance(CurrencyType type) {
    return type == CurrencyType::Coins ? Money().Coins : Money().Gold;
  }
  // Pays the whole balance, then adds `amount`, both through the backend; waits for the model to follow.
  void SetBalance(CurrencyType type, int amount);
  // The balances the backend holds, read through the client into the model.
  void ReloadBalances();
  // Creates the popup from its template and shows it, dimmed, as the menu's buttons do.
  engine::GameObject* Open(std::string_view path);
  // A click as the pointer gives it: nothing when the button is not usable.
  static bool Press(engine::Button* button);
  // Whether a window whose root object has this name (the template's name) is open.
  bool IsShown(std::string_view rootName);
};

}  // namespace game::testing
