#pragma once
// ToggleRunCanvasAnimation: when its toggle turns on, fades the ObjectToOff panels out and the ObjectToOn
// panels in. Turning it off does nothing: the toggle turned on next does the switching.

#include "game/ui/AnimationCanvasGroup.h"

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/ui/Toggle.h"

#include <vector>

namespace game {

class ToggleRunCanvasAnimation : public engine::Component {
 public:
  static constexpr float FadeSeconds = 0.3f;

  std::vector<engine::Handle<AnimationCanvasGroup>> ObjectToOn;
  std::vector<engine::Handle<AnimationCanvasGroup>> ObjectToOff;

  static void Fields(engine::FieldVisitor& f, ToggleRunCanvasAnimation& c) {
    f("ObjectToOn", c.ObjectToOn);
    f("ObjectToOff", c.ObjectToOff);
  }
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  void Changed(bool isOn);

  engine::Toggle* _toggle = nullptr;
  engine::Subscription _listener;
};

}  // namespace game
