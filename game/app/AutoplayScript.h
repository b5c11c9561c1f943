#pragma once
// AutoplayScript: the built-in input script of --autoplay: in the menu it presses play and, when the mode
// chooser opens, picks the first mode; it presses through the UI exactly as a pointer would.

#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace game {

class AutoplayScript {
 public:
  static constexpr const char* PlayButton = "Menu/Play";

  AutoplayScript(engine::World& world, engine::UiSystem& ui) : _world(world), _ui(ui) {}
  // Called once per frame.
  void Step();

 private:
  bool Settled() const;
  bool Reachable(engine::GameObject& object);

  engine::World& _world;
  engine::UiSystem& _ui;
  bool _pressedPlay = false;
  bool _choseMode = false;
  bool _waitingForPopup = false;
  int _quietFrames = 0;
};

}  // namespace game
