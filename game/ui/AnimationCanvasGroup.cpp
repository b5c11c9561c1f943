/*
 * Both directions set the input flags and then share FadeTo, which keeps at most one fade running
 * on the group.
 */
#include "game/ui/AnimationCanvasGroup.h"

namespace game {

void AnimationCanvasGroup::OnDestroyed() {
  // The tween's lambdas hold a raw pointer to the group, so no fade may outlive it.
  if (View) Tweens().KillTarget(View);
}

engine::TweenHandle AnimationCanvasGroup::AnimationIn(float duration) {
  if (!View) return {};
  View->interactable = true;
  View->blocksRaycasts = true;
  return FadeTo(1.0f, duration);
}

engine::TweenHandle AnimationCanvasGroup::AnimationOut(float duration) {
  if (!View) return {};
  View->interactable = false;
  View->blocksRaycasts = false;
  return FadeTo(0.0f, duration);
}

engine::TweenHandle AnimationCanvasGroup::FadeTo(float alpha, float duration) {
  engine::CanvasGroup* view = View;
  // Stops a fade still under way; otherwise an in and an out would both write alpha. The new one
  // starts from the alpha reached so far.
  Tweens().KillTarget(view);
  return Tweens()
      .To([view] { return view->alpha; }, [view](float a) { view->alpha = a; }, alpha, duration)
      .SetTarget(view)
      .SetOwner(LifetimeToken());
}

}  // namespace game
