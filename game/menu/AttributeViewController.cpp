/*
 * Fills one row and decides whether its button can be pressed. The owner sets level and cost
 * first; CheckMoneyCondition then compares them with the money at hand and switches both the
 * button and the price colour. Each widget is tested before use, so a row may lack some of them.
 */
#include "game/menu/AttributeViewController.h"

#include "game/cloud/AttributeData.h"
#include "game/cloud/GameAttributesConfig.h"
#include "game/ui/Vocabulary.h"

#include <string>

namespace game {
namespace {

const engine::Color kShortfallColor{0.94f, 0.27f, 0.24f, 1.0f};

}  // namespace

void AttributeViewController::OnCreated() {
  // The template's own colour is kept so that CheckMoneyCondition can restore it after a
  // shortfall.
  if (Cost) _costColor = Cost->color;
}

void AttributeViewController::OnDestroyed() {
  RemoveClick();
}

void AttributeViewController::Init(const AttributeData& data) {
  const GameAttributeData* shown = _catalogue ? _catalogue->GetData(data) : nullptr;
  if (!shown) return;
  if (Icon) Icon->sprite = shown->Icon;
  if (Name && _vocabulary) Name->SetText(_vocabulary->Get(shown->NameIds));
}

void AttributeViewController::SetInteractable(bool value) {
  if (View) View->interactable = value;
  if (auto* group = CostView.Get()) group->SetActive(value);
}

void AttributeViewController::SetLevel(int level, int maxLevel) {
  _level = level;
  _maxLevel = maxLevel;
  if (NumberOf) NumberOf->SetText(std::to_string(level));
}

void AttributeViewController::SetCost(int cost) {
  _cost = cost;
  if (Cost) Cost->SetText(std::to_string(cost));
}

void AttributeViewController::SetNeedMoreMoney() {
  if (View) View->interactable = false;
  if (Cost) Cost->color = kShortfallColor;
}

void AttributeViewController::CheckMoneyCondition(int money) {
  // At the top level the button is left as it was. Both levels start at 0, so this also returns
  // until SetLevel has been called.
  if (_level >= _maxLevel) return;
  if (money < _cost) {
    SetNeedMoreMoney();
    return;
  }
  if (View) View->interactable = true;
  if (Cost) Cost->color = _costColor;
}

void AttributeViewController::SetOnClick(std::function<void()> action) {
  // The old listener goes first, so a row that is set up again runs one action per click; an empty
  // action just leaves the button without one.
  RemoveClick();
  if (View && action) _click = View->AddClickListener(std::move(action));
}

void AttributeViewController::RemoveClick() {
  _click.Reset();
}

}  // namespace game
