#pragma once
// MakeGoldPaymentsCommand: spends gold through the backend. Its behaviour arrives with its feature; until
// then it only logs.

#include "game/app/CloudSignal.h"

#include "engine/log/Log.h"

namespace game {

class MakeGoldPaymentsCommand {
 public:
  void Execute(const CloudSignal::MakeGoldPaymentsSignal& signal) {
    (void)signal;
    engine::log::Info("MakeGoldPaymentsCommand: not available yet");
  }
};

}  // namespace game
