/*
 * Fills the labels of a shop item when the parent button hands that item over; labels that are not
 * assigned are skipped.
 */
#include "game/menu/ShopItemViewController.h"

#include "game/cloud/CurrencyHelpers.h"
#include "game/menu/ShopItemButtonController.h"
#include "game/ui/CompositeFormat.h"

namespace game {

void ShopItemViewController::OnCreated() {
  // The subscription has to exist before the button's Start, which fires the item once.
  _button = GetComponentInParent<ShopItemButtonController>();
  if (_button) _fill = _button->AddOnInit([this](const ShopItem& item) { Fill(item); });
}

void ShopItemViewController::OnDestroyed() {
  _fill.Reset();
}

void ShopItemViewController::Fill(const ShopItem& item) {
  if (Value) Value->SetText(Grouped(item.valueAdd));
  if (Currency) Currency->SetText(CurrencyHelpers::CurrencyIdToName(item.addCurrency));
  if (Price) Price->SetText(std::to_string(item.mainPrize));
  if (Bonus) {
    const std::string word = _vocabulary ? _vocabulary->Get("IDS_BONUS") : "IDS_BONUS";
    Bonus->SetText(CompositeFormat("{0}% {1}", {std::to_string(item.bonus), word}));
  }
}

std::string ShopItemViewController::Grouped(std::uint64_t value) {
  std::string digits = std::to_string(value);
  std::string out;
  // The first group takes the leftover digits, or three when none are left over, so no comma
  // leads. 10000 has five digits: "10", then ",000".
  const std::size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out.append(digits, 0, first);
  for (std::size_t i = first; i < digits.size(); i += 3) {
    out.push_back(',');
    out.append(digits, i, 3);
  }
  return out;
}

}  // namespace game
