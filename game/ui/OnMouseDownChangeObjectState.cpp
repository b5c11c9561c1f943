/*
 * Switches two lists of objects on a press; an object in both lists ends up inactive, because
 * ToOff is handled last.
 */
#include "game/ui/OnMouseDownChangeObjectState.h"

#include "engine/core/GameObject.h"

namespace game {

void OnMouseDownChangeObjectState::OnPointerDown() {
  for (auto& handle : ToOn) {
    if (auto* object = handle.Get()) object->SetActive(true);
  }
  for (auto& handle : ToOff) {
    if (auto* object = handle.Get()) object->SetActive(false);
  }
}

}  // namespace game
