#pragma once
// OnPoupsSkillsController: makes a panel's content visible and usable when it is shown inside a popup.

#include "engine/core/Component.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

class OnPoupsSkillsController : public engine::Component {
 public:
  void OnCreated() override {
    if (auto* group = GetComponent<engine::CanvasGroup>()) {
      group->alpha = 1.0f;
      group->interactable = true;
      group->blocksRaycasts = true;
    }
  }
};

}  // namespace game
