/*
 * Turns input into motion in two stages. Update samples the axes and Space once a frame and stores
 * them in _move and _jump; FixedUpdate consumes them on the physics step, so a key press between
 * two steps is not lost. SetInput writes the same two fields, which lets a walk run without a
 * Display. Start looks up the mover before placing the walker, because the placement goes through
 * it.
 */
#include "game/match/ArenaWalker.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/level/LevelMarker.h"
#include "engine/log/Log.h"
#include "engine/physics/CharacterMover.h"
#include "engine/render/CameraComponent.h"
#include "engine/ui/Display.h"

namespace game {

void ArenaWalker::Construct(engine::Display* display) {
  _input = display ? &display->GetInput() : nullptr;
}

void ArenaWalker::SetInput(engine::Vec3 move, bool jump) {
  // Only longer inputs are shortened, so a diagonal (1, 0, 1) becomes length 1 while a
  // half-pressed 0.5 keeps its slower pace.
  _move = move.SqrLength() > 1.0f ? move.Normalized() : move;
  // A request already pending survives a later call with jump false; only FixedUpdate clears it.
  _jump = _jump || jump;
}

void ArenaWalker::Start() {
  _mover = GetComponent<engine::CharacterMover>();
  if (!_mover) engine::log::Warning("ArenaWalker: {} has no CharacterMover", GetGameObject().Name());
  PlaceAtSpawn();
  ReadCameraBasis();
}

void ArenaWalker::PlaceAtSpawn() {
  engine::Scene& scene = GetGameObject().GetScene();
  for (auto* marker : scene.FindObjectsOfType<engine::level::LevelMarker>()) {
    if (marker->kind != SpawnKind) continue;
    const engine::Transform& point = marker->GetTransform();
    const engine::Vec3 at = point.Position() + engine::Vec3(0, 0.5f, 0);
    // With a mover the position is set through Place; the transform is written directly only when
    // there is none.
    if (_mover) {
      _mover->Place(at);
    } else {
      GetTransform().SetPosition(at);
    }
    GetTransform().SetRotation(point.Rotation());
    _spawned = true;
    return;
  }
  engine::log::Warning("ArenaWalker: no point of kind {} in the arena", SpawnKind);
}

// Movement is relative to the camera, flattened onto the ground.
void ArenaWalker::ReadCameraBasis() {
  engine::CameraComponent* camera = engine::CameraComponent::Main(GetWorld());
  if (!camera) return;
  engine::Vec3 forward = camera->GetTransform().Forward();
  forward.y = 0;
  // A camera looking straight down has almost no ground direction, so the last good basis stays in
  // use instead of normalizing a near-zero vector.
  if (forward.SqrLength() < 1e-6f) return;
  _forward = forward.Normalized();
  _right = engine::Vec3::Cross(engine::Vec3::Up(), _forward).Normalized();
}

void ArenaWalker::Update(float) {
  if (!_input) return;
  ReadCameraBasis();
  const float h = _input->GetAxisRaw("Horizontal"), v = _input->GetAxisRaw("Vertical");
  engine::Vec3 move = _forward * v + _right * h;
  _move = move.SqrLength() > 1.0f ? move.Normalized() : move;
  if (_input->GetKeyDown(engine::Key::Space)) _jump = true;
}

void ArenaWalker::FixedUpdate(float dt) {
  if (!_mover || !_mover->Enabled()) return;
  // From v² = 2gh: with height 2 and gravity -30 this is sqrt(120), about 10.95 upwards. Gravity
  // has to be negative, or the root has no real value.
  if (_jump && _mover->IsGrounded()) _velocity.y = std::sqrt(JumpHeight * -2.0f * Gravity);
  // A jump asked for in the air is dropped here, not kept for the landing.
  _jump = false;
  // The test precedes the addition, so the fall may pass the limit by up to one step: 0.6 at a dt
  // of 0.02.
  if (_velocity.y >= -MaxDownYVelocity) _velocity.y += Gravity * dt;
  _mover->Move(_move * (Speed * dt));
  _mover->Move(_velocity * dt);
  // Standing: keep a small downward speed so the next step still finds the ground.
  if (_mover->IsGrounded() && _velocity.y < 0) _velocity.y = -1.0f;
  // A ceiling hit ends the rise at once; otherwise the walker would hang there until gravity used
  // up the upward speed.
  if ((_mover->LastFlags() & engine::CharacterMover::kAbove) && _velocity.y > 0) _velocity.y = 0;
  if (_move.SqrLength() > 1e-4f) {
    GetTransform().SetForward(engine::Vec3::Lerp(GetTransform().Forward(), _move, 0.5f));
  }
}

}  // namespace game
