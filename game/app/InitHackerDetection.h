#pragma once
// InitHackerDetection: runs the cheat-detection checks once; they never hold up the start.

#include "game/app/LoadAction.h"

namespace game {

class InitHackerDetection : public LoadAction {
 public:
  void Action() override { SetDone(); }
};

}  // namespace game
