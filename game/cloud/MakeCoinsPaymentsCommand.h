#pragma once
// MakeCoinsPaymentsCommand: spends coins through the backend. Its behaviour arrives with its feature; until
// then it only logs.

#include "game/app/CloudSignal.h"

#include "engine/log/Log.h"

namespace game {

class MakeCoinsPaymentsCommand {
 public:
  void Execute(const CloudSignal::MakeCoinsPaymentsSignal& signal) {
    (void)signal;
    engine::log::Info("MakeCoinsPaymentsCommand: not available yet");
  }
};

}  // namespace game
