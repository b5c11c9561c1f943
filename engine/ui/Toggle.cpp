/*
 * Runs on/off switches and the groups that limit how many are on. SetIsOn changes the state, has
 * the group turn the other members off, then calls its own listeners; the others go through
 * SetIsOn as well, so their listeners run first. Groups hold plain pointers, so a toggle takes
 * itself out when destroyed.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/UiTree.h"

namespace engine {

Toggle* ToggleGroup::ActiveToggle() const {
  for (Toggle* t : _toggles) {
    if (t->IsOn()) return t;
  }
  return nullptr;
}

int ToggleGroup::CountOn() const {
  return static_cast<int>(
      std::count_if(_toggles.begin(), _toggles.end(), [](Toggle* t) { return t->IsOn(); }));
}

void ToggleGroup::SetAllTogglesOff() {
  const bool allow = allowSwitchOff;
  allowSwitchOff = true;
  // A copy is walked because listeners run inside SetIsOn and may add or remove members.
  for (Toggle* t : std::vector<Toggle*>(_toggles)) t->SetIsOn(false);
  allowSwitchOff = allow;
}

void ToggleGroup::Add(Toggle& toggle) {
  if (std::find(_toggles.begin(), _toggles.end(), &toggle) == _toggles.end()) _toggles.push_back(&toggle);
}

void ToggleGroup::Remove(Toggle& toggle) {
  std::erase(_toggles, &toggle);
}

void ToggleGroup::NotifyOn(Toggle& on) {
  for (Toggle* t : std::vector<Toggle*>(_toggles)) {
    if (t != &on && t->IsOn()) t->SetIsOn(false);
  }
}

void Toggle::OnCreated() {
  SetGroup(_group.Get());
  ShowCheckmark();
}

void Toggle::OnDestroyed() {
  if (_registeredIn && _group) _registeredIn->Remove(*this);
  _registeredIn = nullptr;
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (_registeredIn && _group.Get() == _registeredIn) _registeredIn->Remove(*this);
  _group = Handle<ToggleGroup>(group);
  _registeredIn = group;
  if (!group) return;
  group->Add(*this);
  // Joining a group that already has a toggle on: this one yields.
  if (_isOn && group->ActiveToggle() != this) SetIsOnWithoutNotify(false);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  _isOn = on;
  ShowCheckmark();
}

void Toggle::SetIsOn(bool on) {
  if (on == _isOn) return;
  ToggleGroup* group = _group.Get();
  // Without switch-off the last toggle that is on stays on; turning one off because another came on is fine.
  if (!on && group && !group->allowSwitchOff && group->CountOn() <= 1) return;
  // The new state is stored before the group is told, so CountOn() sees two on and lets the old
  // one go off. In the reverse order it would count one and refuse.
  SetIsOnWithoutNotify(on);
  if (on && group) group->NotifyOn(*this);
  _onValueChanged.Invoke(_isOn);
}

void Toggle::OnUiPointerDown(const UiPointer&) {
  SetPressed(true);
}

void Toggle::OnUiPointerUp(const UiPointer&, bool over) {
  const bool wasPressed = Pressed();
  SetPressed(false);
  // Disabling the toggle clears the pressed state, so a release after that flips nothing.
  if (wasPressed && over && interactable && IsActiveAndEnabled()) SetIsOn(!_isOn);
}

void Toggle::ShowCheckmark() {
  GameObject* mark = UiTree::FindDescendant(GetTransform(), "Checkmark");
  if (mark && mark->ActiveSelf() != _isOn) mark->SetActive(_isOn);
}

}  // namespace engine
