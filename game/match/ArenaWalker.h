#pragma once
// ArenaWalker: a plain capsule to walk the arena with until the match brings real characters. WASD (or the
// arrows) move it relative to the main camera through its CharacterMover, Space jumps, gravity pulls. At
// its start it stands on the first point of kind `SpawnKind` (lifted 0.5, as respawns do).

#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Vec3.h"
#include "engine/ui/Display.h"

namespace engine {
class CharacterMover;
class Input;
}  // namespace engine

namespace game {

class ArenaWalker : public engine::Component {
 public:
  float Speed = 5.0f;
  float JumpHeight = 2.0f;
  float Gravity = -30.0f;
  float MaxDownYVelocity = 15.0f;
  std::string SpawnKind = "SpawnTeamA";

  static void Fields(engine::FieldVisitor& f, ArenaWalker& c) {
    f("Speed", c.Speed);
    f("JumpHeight", c.JumpHeight);
    f("Gravity", c.Gravity);
    f("MaxDownYVelocity", c.MaxDownYVelocity);
    f("SpawnKind", c.SpawnKind);
  }

  // Without a Display (tests that drive it by hand) it reads no input.
  void Construct(engine::Display* display);
  // Sets the move axes and a jump request as keys would (tests, scripted walks).
  void SetInput(engine::Vec3 move, bool jump);
  void Start() override;
  void Update(float dt) override;
  void FixedUpdate(float fixedDt) override;

  // The spawn point it started on; false when the arena has none of that kind.
  bool Spawned() const { return _spawned; }
  engine::Vec3 Velocity() const { return _velocity; }

 private:
  void PlaceAtSpawn();
  void ReadCameraBasis();

  engine::Input* _input = nullptr;
  engine::CharacterMover* _mover = nullptr;
  engine::Vec3 _forward{0, 0, 1};
  engine::Vec3 _right{1, 0, 0};
  engine::Vec3 _move;
  engine::Vec3 _velocity;
  bool _jump = false;
  bool _spawned = false;
};

}  // namespace game
