#pragma once
// WindowAnimationController: fades its popup in when it is created (visible after 0.3 s, opaque at 0.6 s);
// AnimationOut fades it away and then destroys it, for buttons and animations set up on a template.

#include "engine/core/Component.h"
#include "engine/timing/TweenHandle.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

class WindowAnimationController : public engine::Component {
 public:
  static constexpr float kDuration = 0.3f;
  static constexpr float kInDelay = 0.3f;

  void OnCreated() override;
  void OnDestroyed() override;

  // Fades View to opaque over `duration`, starting after kInDelay.
  engine::TweenHandle AnimationIn(float duration);
  // Stops the fade-in if it still runs, fades View to transparent over `duration`, then destroys this popup.
  engine::TweenHandle AnimationOut(float duration);

  engine::CanvasGroup* View = nullptr;
};

}  // namespace game
