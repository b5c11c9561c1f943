#pragma once
// AddXpCommand: adds experience and raises the level. Its behaviour arrives with its feature; until then it
// only logs.

#include "game/app/GameplaySignals.h"

#include "engine/log/Log.h"

namespace game {

class AddXpCommand {
 public:
  void Execute(const GameplaySignals::AddXp& signal) {
    (void)signal;
    engine::log::Info("AddXpCommand: not available yet");
  }
};

}  // namespace game
