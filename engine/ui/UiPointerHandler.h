#pragma once
// UiPointerHandler: implemented by widgets that react to a pointer pressed on them (or on their children).
// The widget that got the press keeps the pointer until it is released (drags go to it).

#include "engine/core/Vec2.h"

namespace engine {

class RectTransform;

struct UiPointer {
  int id = 0;
  Vec2 screen;  // pixels, origin top-left
};

class UiPointerHandler {
 public:
  virtual ~UiPointerHandler() = default;
  // The widget's own usable flag (canvas groups are checked by the UiSystem).
  virtual bool AcceptsPointer() const { return true; }
  virtual void OnUiPointerDown(const UiPointer& pointer) { (void)pointer; }
  virtual void OnUiPointerDrag(const UiPointer& pointer) { (void)pointer; }
  // `over`: released over this same widget.
  virtual void OnUiPointerUp(const UiPointer& pointer, bool over) { (void)pointer, (void)over; }
  // Mouse wheel over the widget; true when used.
  virtual bool OnUiScroll(float delta) { return (void)delta, false; }
};

// UiLayoutHook: called on every layout once the element's own rectangle is known and before its children
// are placed, so a widget can position its parts (slider fill, list items).
class UiLayoutHook {
 public:
  virtual ~UiLayoutHook() = default;
  virtual void OnUiLayout() = 0;
};

}  // namespace engine
