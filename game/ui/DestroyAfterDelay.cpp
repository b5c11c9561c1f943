/*
 * Schedules the object's destruction once, at creation; changing Delay afterwards has no effect.
 */
#include "game/ui/DestroyAfterDelay.h"

#include "engine/core/World.h"

namespace game {

void DestroyAfterDelay::OnCreated() {
  Tweens().DelayedCall(
      Delay, [this] { GetWorld().Destroy(GetGameObject()); }, LifetimeToken());
}

}  // namespace game
