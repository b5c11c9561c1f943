#pragma once
// Button: runs its click listeners when a press that started on it is released over it, while usable.

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Selectable {
 public:
  static void Fields(FieldVisitor& f, Button& c) {
    f("Interactable", c.interactable);
    f("NormalColor", c.normalColor);
    f("PressedColor", c.pressedColor);
    f("DisabledColor", c.disabledColor);
  }

  UiEvent<>& OnClick() { return _onClick; }
  ListenerId AddClickListener(std::function<void()> listener, std::weak_ptr<const void> owner = {}) {
    return _onClick.AddListener(std::move(listener), std::move(owner));
  }
  bool RemoveClickListener(ListenerId id) { return _onClick.RemoveListener(id); }

  void OnUiPointerDown(const UiPointer& pointer) override;
  void OnUiPointerUp(const UiPointer& pointer, bool over) override;

 private:
  UiEvent<> _onClick;
};

}  // namespace engine
