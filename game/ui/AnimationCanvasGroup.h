#pragma once
// AnimationCanvasGroup: fades the canvas group on its object in or out; input is switched at the start of a
// fade, not at its end.

#include "engine/core/Component.h"
#include "engine/timing/TweenHandle.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

class AnimationCanvasGroup : public engine::Component {
 public:
  void OnCreated() override { View = GetComponent<engine::CanvasGroup>(); }
  void OnDestroyed() override;

  // Takes input and blocks touches at once, then fades to opaque.
  engine::TweenHandle AnimationIn(float duration);
  // Refuses input and lets touches through at once, then fades to transparent.
  engine::TweenHandle AnimationOut(float duration);

  engine::CanvasGroup* View = nullptr;

 private:
  engine::TweenHandle FadeTo(float alpha, float duration);
};

}  // namespace game
