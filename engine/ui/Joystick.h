#pragma once
// Joystick: an on-screen stick for touch play. While pressed, X and Y run -1..1 (y up) from the centre of
// its rectangle out to Radius (half the smaller side when 0), limited to the unit circle; released, both
// are 0. A descendant named "Handle" follows the pointer.

#include "engine/core/FieldVisitor.h"
#include "engine/core/Vec2.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Joystick : public Selectable, public UiLayoutHook {
 public:
  float radius = 0.0f;

  static void Fields(FieldVisitor& f, Joystick& c) {
    f("Radius", c.radius);
    f("Interactable", c.interactable);
  }

  float X() const { return _value.x; }
  float Y() const { return _value.y; }
  Vec2 Value() const { return _value; }

  void OnUiPointerDown(const UiPointer& pointer) override;
  void OnUiPointerDrag(const UiPointer& pointer) override;
  void OnUiPointerUp(const UiPointer& pointer, bool over) override;
  void OnUiLayout() override;
  void OnDisabled() override;

 private:
  float Radius() const;
  void Track(const UiPointer& pointer);

  Vec2 _value;
};

}  // namespace engine
