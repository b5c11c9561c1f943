#pragma once
// DisplayCurrencyController: a balance counter written as a plain decimal integer, following its value.

#include "game/base/NotifiableValue.h"

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

namespace game {

class DisplayCurrencyController : public engine::Component {
 public:
  void UpdateView();

 protected:
  void Follow(NotifiableValue<int>& balance, engine::Text* label);

 private:
  NotifiableValue<int>* _balance = nullptr;
  engine::Handle<engine::Text> _label;
  engine::Subscription _subscription;
};

}  // namespace game
