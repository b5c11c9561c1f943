/*
 * Follows a target at an offset measured once, in Start, closing a share of the remaining distance
 * on each physics step.
 */
#include "game/match/TopDownCamera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {

void TopDownCamera::Start() {
  engine::Transform& self = GetTransform();
  // Measured before leaving the parent, from the placement the scene gave the camera.
  if (Target) _offset = self.Position() - Target->GetTransform().Position();
  self.SetParent(nullptr, true);
}

engine::Vec3 TopDownCamera::Goal() const {
  const engine::Transform& target = Target->GetTransform();
  return target.Position() + _offset + target.Forward() * SeeForward;
}

void TopDownCamera::FixedUpdate(float fixedDt) {
  if (!Target) return;
  // The share is clamped so that a large Smoothing never overshoots the goal.
  const float t = std::clamp(Smoothing * fixedDt, 0.0f, 1.0f);
  engine::Transform& self = GetTransform();
  // With Smoothing 5 and a dt of 0.02 the camera covers a tenth of the remaining way per step.
  self.SetPosition(engine::Vec3::Lerp(self.Position(), Goal(), t));
}

}  // namespace game
