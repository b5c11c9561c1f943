#pragma once
// OnMouseDownChangeObjectState: a press on its object activates ToOn, then deactivates ToOff.

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/ObjectHandle.h"

#include <vector>

namespace game {

class OnMouseDownChangeObjectState : public engine::Component {
 public:
  std::vector<engine::ObjectHandle> ToOn;
  std::vector<engine::ObjectHandle> ToOff;

  static void Fields(engine::FieldVisitor& f, OnMouseDownChangeObjectState& c) {
    f("ToOn", c.ToOn);
    f("ToOff", c.ToOff);
  }
  void OnPointerDown() override;
};

}  // namespace game
