#pragma once
// ShopItemViewController: the texts of one shop item: the amount granted, its currency, the price and the
// bonus.

#include "game/cloud/ShopItem.h"
#include "game/ui/Vocabulary.h"

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/event/Subscription.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>

namespace game {

class ShopItemButtonController;

class ShopItemViewController : public engine::Component {
 public:
  static void Fields(engine::FieldVisitor& f, ShopItemViewController& c) {
    f("Value", c.Value);
    f("Currency", c.Currency);
    f("Price", c.Price);
    f("Bonus", c.Bonus);
  }

  void Construct(Vocabulary& vocabulary) { _vocabulary = &vocabulary; }
  void OnCreated() override;
  void OnDestroyed() override;
  void Fill(const ShopItem& item);

  // A whole number with a comma between groups of three digits: 10,000.
  static std::string Grouped(std::uint64_t value);

  engine::Handle<engine::Text> Value;
  engine::Handle<engine::Text> Currency;
  engine::Handle<engine::Text> Price;
  engine::Handle<engine::Text> Bonus;

 private:
  Vocabulary* _vocabulary = nullptr;
  ShopItemButtonController* _button = nullptr;
  engine::Subscription _fill;
};

}  // namespace game
