#pragma once
// HoldButton: a touch control that reports press and release (a jetpack held down) instead of clicks.
// Release fires wherever the pointer ends up, and also when the control is disabled while held.

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class HoldButton : public Selectable {
 public:
  static void Fields(FieldVisitor& f, HoldButton& c) {
    f("Interactable", c.interactable);
    f("NormalColor", c.normalColor);
    f("PressedColor", c.pressedColor);
    f("DisabledColor", c.disabledColor);
  }

  bool Held() const { return Pressed(); }
  UiEvent<>& OnPress() { return _onPress; }
  UiEvent<>& OnRelease() { return _onRelease; }

  void OnUiPointerDown(const UiPointer& pointer) override;
  void OnUiPointerUp(const UiPointer& pointer, bool over) override;
  void OnDisabled() override;

 private:
  void Release();

  int _holders = 0;
  UiEvent<> _onPress;
  UiEvent<> _onRelease;
};

}  // namespace engine
