/*
 * Fills a question popup from its caller: a handle that tests false is skipped, and an empty
 * action adds no listener to its button.
 */
#include "game/ui/PopupYesNoController.h"

namespace game {

void PopupYesNoController::Init(const std::string& title, const std::string& text,
                                std::function<void()> onYes, std::function<void()> onNo) {
  if (Title) Title->SetText(title);
  if (Text) Text->SetText(text);
  if (onYes && Yes) Yes->AddClickListener(std::move(onYes), LifetimeToken());
  if (onNo && No) No->AddClickListener(std::move(onNo), LifetimeToken());
}

}  // namespace game
