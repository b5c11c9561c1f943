/*
 * Accumulates an angle, wrapped by the remainder at 360 degrees, and overwrites the object's local
 * rotation with it every update.
 */
#include "game/menu/TurningView.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <cmath>

namespace game {

void TurningView::Update(float) {
  _angle = std::fmod(_angle + DegreesPerSecond * GetWorld().GetTime().UnscaledDeltaTime(), 360.0f);
  GetGameObject().GetTransform().SetLocalEulerAngles({0.0f, 0.0f, _angle});
}

}  // namespace game
