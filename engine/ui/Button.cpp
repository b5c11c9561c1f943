#include "engine/ui/Button.h"

namespace engine {

void Button::OnUiPointerDown(const UiPointer&) {
  SetPressed(true);
}

void Button::OnUiPointerUp(const UiPointer&, bool over) {
  const bool wasPressed = Pressed();
  SetPressed(false);
  // Usability is checked again: a press may have made the button unusable before the release.
  if (wasPressed && over && interactable && IsActiveAndEnabled()) _onClick.Invoke();
}

}  // namespace engine
