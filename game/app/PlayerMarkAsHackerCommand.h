#pragma once
// PlayerMarkAsHackerCommand: bound to the cheat flag; flagging has no consequence, so it does nothing.

namespace game {

class PlayerMarkAsHackerCommand {
 public:
  void Execute() {}
};

}  // namespace game
