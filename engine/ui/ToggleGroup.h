#pragma once
// ToggleGroup: keeps at most one of its toggles on (tabs, pack choice). Without AllowSwitchOff the toggle
// that is on cannot be switched off by pressing it.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  static void Fields(FieldVisitor& f, ToggleGroup& c) { f("AllowSwitchOff", c.allowSwitchOff); }

  const std::vector<Toggle*>& Toggles() const { return _toggles; }
  // The first toggle that is on, or null.
  Toggle* ActiveToggle() const;
  bool AnyTogglesOn() const { return ActiveToggle() != nullptr; }
  int CountOn() const;
  void SetAllTogglesOff();

 private:
  friend class Toggle;
  void Add(Toggle& toggle);
  void Remove(Toggle& toggle);
  // `on` was switched on: every other toggle goes off (their listeners run first).
  void NotifyOn(Toggle& on);

  std::vector<Toggle*> _toggles;
};

}  // namespace engine
