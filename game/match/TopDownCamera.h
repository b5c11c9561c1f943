#pragma once
// TopDownCamera: on the match camera. Before its first frame it records its offset from the target and
// leaves its parent; every physics step it moves towards the target plus that offset plus the target's
// forward times SeeForward, by Smoothing x dt of the way.

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vec3.h"

namespace game {

class TopDownCamera : public engine::Component {
 public:
  engine::ObjectHandle Target;
  float SeeForward = 0.0f;
  float Smoothing = 5.0f;

  static void Fields(engine::FieldVisitor& f, TopDownCamera& c) {
    f("Target", c.Target);
    f("SeeForward", c.SeeForward);
    f("Smoothing", c.Smoothing);
  }

  void Start() override;
  void FixedUpdate(float fixedDt) override;

  engine::Vec3 Offset() const { return _offset; }
  // Where the camera heads for now.
  engine::Vec3 Goal() const;

 private:
  engine::Vec3 _offset;
};

}  // namespace game
