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
  [[nodiscard]] Subscription AddClickListener(std::function<void()> listener) {
    return _onClick.AddListener(std::move(listener));
  }
  // Kept until the owner (a component's LifetimeToken) has ended.
  void AddClickListener(std::function<void()> listener, std::weak_ptr<const void> owner) {
    _onClick.AddListener(std::move(listener), std::move(owner));
  }

  void OnUiPointerDown(const UiPointer& pointer) override;
  void OnUiPointerUp(const UiPointer& pointer, bool over) override;

 private:
  UiEvent<> _onClick;
};

}  // namespace engine
