/*
 * Declares the row as handles to its widgets, bound by name through Fields, plus the numbers last
 * shown. Those numbers are kept as integers beside the text, so the affordability check and the
 * getters never parse a label.
 */
#pragma once
// AttributeViewController: one row of the attributes popup: icon, name, level, price and the buy button.

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/core/ObjectHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/cloud/GameAttributesConfig.h"
#include "game/ui/Vocabulary.h"

#include <functional>

namespace game {

class AttributeViewController : public engine::Component {
 public:
  static void Fields(engine::FieldVisitor& f, AttributeViewController& c) {
    f("Icon", c.Icon);
    f("Currency", c.Currency);
    f("Name", c.Name);
    f("NumberOf", c.NumberOf);
    f("Cost", c.Cost);
    f("View", c.View);
    f("CostView", c.CostView);
  }

  // The catalogue may be null, in which case Init leaves icon and name as they are. The vocabulary
  // is required, and neither is owned here.
  void Construct(Vocabulary& vocabulary, GameAttributesConfig* catalogue) {
    _vocabulary = &vocabulary;
    _catalogue = catalogue;
  }
  void OnCreated() override;
  void OnDestroyed() override;

  void Init(const AttributeData& data);
  void SetInteractable(bool value);
  void SetLevel(int level, int maxLevel);
  void SetCost(int cost);
  void SetNeedMoreMoney();
  void CheckMoneyCondition(int money);
  void SetOnClick(std::function<void()> action);

  int Level() const { return _level; }
  int MaxLevel() const { return _maxLevel; }
  int CostValue() const { return _cost; }

  engine::Handle<engine::Image> Icon;
  engine::Handle<engine::Image> Currency;
  engine::Handle<engine::Text> Name;
  engine::Handle<engine::Text> NumberOf;
  engine::Handle<engine::Text> Cost;
  engine::Handle<engine::Button> View;
  // A whole object rather than one widget: SetInteractable shows or hides it together with the
  // button's state.
  engine::ObjectHandle CostView;

 private:
  void RemoveClick();

  Vocabulary* _vocabulary = nullptr;
  GameAttributesConfig* _catalogue = nullptr;
  // White until OnCreated reads the real colour from the Cost text.
  engine::Color _costColor = engine::Color::White();
  int _cost = 0;
  int _level = 0;
  int _maxLevel = 0;
  // Holds the listener on View; resetting it in OnDestroyed keeps the button from calling an
  // action for a row that is gone.
  engine::Subscription _click;
};

}  // namespace game
