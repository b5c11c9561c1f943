#pragma once
// DestroyAfterDelay: destroys its object after Delay seconds of real time; an earlier destroy cancels it.

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"

namespace game {

class DestroyAfterDelay : public engine::Component {
 public:
  float Delay = 0;

  static void Fields(engine::FieldVisitor& f, DestroyAfterDelay& c) { f("Delay", c.Delay); }
  void OnCreated() override;
};

}  // namespace game
