/*
 * Fills the two labels and hooks up Ok, skipping any of the three handles that is empty.
 */
#include "game/ui/PopupOnlyTextController.h"

namespace game {

void PopupOnlyTextController::Init(const std::string& title, const std::string& text,
                                   std::function<void()> onClick) {
  if (Title) Title->SetText(title);
  if (Text) Text->SetText(text);
  // No subscription is stored; the listener is registered with this component's lifetime token
  // instead.
  if (onClick && Ok) Ok->AddClickListener(std::move(onClick), LifetimeToken());
}

}  // namespace game
