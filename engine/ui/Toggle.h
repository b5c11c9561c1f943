#pragma once
// Toggle: an on/off switch. A press flips it (within its ToggleGroup's rule) and runs the change listeners
// with the new value. A descendant named "Checkmark" is shown only while it is on.

#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Toggle : public Selectable, public UiLayoutHook {
 public:
  static void Fields(FieldVisitor& f, Toggle& c) {
    f("IsOn", c._isOn);
    f("Interactable", c.interactable);
    f("Group", c._group);
    f("NormalColor", c.normalColor);
    f("PressedColor", c.pressedColor);
    f("DisabledColor", c.disabledColor);
  }

  bool IsOn() const { return _isOn; }
  // Runs the listeners when the value changes; in a group, switching on turns the others off.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  UiEvent<bool>& OnValueChanged() { return _onValueChanged; }

  ToggleGroup* Group() const { return _group.Get(); }
  void SetGroup(ToggleGroup* group);

  void OnCreated() override;
  void OnDestroyed() override;
  void OnUiPointerDown(const UiPointer& pointer) override;
  void OnUiPointerUp(const UiPointer& pointer, bool over) override;
  void OnUiLayout() override { ShowCheckmark(); }

 private:
  void ShowCheckmark();

  bool _isOn = false;
  Handle<ToggleGroup> _group;
  ToggleGroup* _registeredIn = nullptr;
  UiEvent<bool> _onValueChanged;
};

}  // namespace engine
