#pragma once
// AddCurrencyCommand: adds coins or gold through the backend. Its behaviour arrives with its feature; until
// then it only logs.

#include "game/app/PlayerSignal.h"

#include "engine/log/Log.h"

namespace game {

class AddCurrencyCommand {
 public:
  void Execute(const PlayerSignal::AddCurrencySignal& signal) {
    (void)signal;
    engine::log::Info("AddCurrencyCommand: not available yet");
  }
};

}  // namespace game
