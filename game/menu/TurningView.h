#pragma once
// TurningView: turns its object slowly about the screen's axis, so a skin seen from above shows all round;
// real time, so a paused game clock does not stop the menu's picture.

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"

namespace game {

class TurningView : public engine::Component {
 public:
  static void Fields(engine::FieldVisitor& f, TurningView& c) { f("DegreesPerSecond", c.DegreesPerSecond); }

  void Update(float dt) override;
  float Angle() const { return _angle; }

  float DegreesPerSecond = 30.0f;

 private:
  float _angle = 0.0f;
};

}  // namespace game
