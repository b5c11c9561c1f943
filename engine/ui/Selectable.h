#pragma once
// Selectable: the shared part of pressable widgets: the usable flag and the colour tint per state that is
// applied to the graphics on the widget's own object.

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/ui/UiPointerHandler.h"

namespace engine {

class Selectable : public Component, public UiPointerHandler {
 public:
  bool interactable = true;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool AcceptsPointer() const override { return interactable; }
  bool Pressed() const { return _pressed; }
  Color StateTint(bool groupInteractable) const {
    if (!interactable || !groupInteractable) return disabledColor;
    return _pressed ? pressedColor : normalColor;
  }

 protected:
  void SetPressed(bool pressed) { _pressed = pressed; }
  void OnDisabled() override { _pressed = false; }

 private:
  bool _pressed = false;
};

}  // namespace engine
