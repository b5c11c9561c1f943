#include "engine/ui/HoldButton.h"

namespace engine {

void HoldButton::OnUiPointerDown(const UiPointer&) {
  // Held from the first finger on it to the last one off it.
  if (_holders++ > 0) return;
  SetPressed(true);
  _onPress.Invoke();
}

void HoldButton::OnUiPointerUp(const UiPointer&, bool) {
  if (_holders == 0 || --_holders > 0) return;
  Release();
}

void HoldButton::OnDisabled() {
  _holders = 0;
  Release();
}

void HoldButton::Release() {
  if (!Pressed()) return;
  SetPressed(false);
  _onRelease.Invoke();
}

}  // namespace engine
