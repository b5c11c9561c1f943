#pragma once
// ScrollList: stacks its active children top to bottom (each stretched across, keeping its own height),
// clips them to its rectangle and scrolls them by dragging or with the mouse wheel.

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/ui/UiPointerHandler.h"

namespace engine {

class ScrollList : public Component, public UiPointerHandler, public UiLayoutHook {
 public:
  float spacing = 0.0f;
  float padding = 0.0f;     // above the first and below the last item
  float wheelStep = 60.0f;  // canvas units per wheel notch

  static void Fields(FieldVisitor& f, ScrollList& c) {
    f("Spacing", c.spacing);
    f("Padding", c.padding);
    f("WheelStep", c.wheelStep);
  }

  // How far the content is scrolled up, 0..MaxScroll.
  float Scroll() const { return _scroll; }
  void SetScroll(float scroll);
  float ContentHeight() const { return _contentHeight; }
  float MaxScroll() const;

  void OnUiPointerDown(const UiPointer& pointer) override;
  void OnUiPointerDrag(const UiPointer& pointer) override;
  void OnUiPointerUp(const UiPointer& pointer, bool over) override;
  bool OnUiScroll(float delta) override;
  void OnUiLayout() override;

 private:
  float _scroll = 0.0f;
  float _contentHeight = 0.0f;
  float _viewHeight = 0.0f;
  bool _dragging = false;
  float _dragStartY = 0.0f;
  float _dragStartScroll = 0.0f;
};

}  // namespace engine
