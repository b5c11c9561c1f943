/*
 * Keeps a label equal to a balance by rewriting it on each change.
 */
#include "game/ui/DisplayCurrencyController.h"

#include <string>

namespace game {

void DisplayCurrencyController::Follow(NotifiableValue<int>& balance, engine::Text* label) {
  _balance = &balance;
  _label = label;
  _subscription = balance.SubscribeChange([this] { UpdateView(); });
  // The subscription reports changes only, so the starting balance is written here.
  UpdateView();
}

void DisplayCurrencyController::UpdateView() {
  // The label is held through a handle and may be gone by the time the balance changes.
  if (auto* label = _label.Get(); label && _balance) label->SetText(std::to_string(_balance->Value()));
}

}  // namespace game
