/*
 * Fades a popup through its canvas group. Creation starts the fade-in, while AnimationOut is left
 * to a caller and ends in the popup's destruction. Both tweens carry the view as target, which is
 * how they are found and stopped.
 */
#include "game/ui/WindowAnimationController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game {

void WindowAnimationController::OnCreated() {
  View = GetComponent<engine::CanvasGroup>();
  if (!View) return;
  // Set before the tween starts, so the popup stays invisible during the delay too.
  View->alpha = 0.0f;
  AnimationIn(kDuration);
}

void WindowAnimationController::OnDestroyed() {
  if (View) Tweens().KillTarget(View);
}

engine::TweenHandle WindowAnimationController::AnimationIn(float duration) {
  if (!View) return {};
  engine::CanvasGroup* view = View;
  return Tweens()
      .To([view] { return view->alpha; }, [view](float a) { view->alpha = a; }, 1.0f, duration)
      .SetDelay(kInDelay)
      .SetTarget(view)
      .SetOwner(LifetimeToken());
}

engine::TweenHandle WindowAnimationController::AnimationOut(float duration) {
  if (!View) return {};
  engine::CanvasGroup* view = View;
  // The completion step tests this handle first, so a popup already destroyed by then isn't
  // destroyed again.
  engine::ObjectHandle self = GetGameObject().Handle();
  Tweens().KillTarget(view);  // a fade-in still waiting for its delay would otherwise fight this one
  return Tweens()
      .To([view] { return view->alpha; }, [view](float a) { view->alpha = a; }, 0.0f, duration)
      .SetTarget(view)
      .SetOwner(LifetimeToken())
      .OnComplete([self] {
        if (self) self->GetWorld().Destroy(*self);
      });
}

}  // namespace game
