#pragma once
// SendPlayerGamestateCommand: uploads the player record after the configured delay or at once. Its behaviour
// arrives with its feature; until then it only logs.

#include "game/app/CloudSignal.h"

#include "engine/log/Log.h"

namespace game {

class SendPlayerGamestateCommand {
 public:
  void Execute(const CloudSignal::SendPlayerGamestateSignal& signal) {
    (void)signal;
    engine::log::Info("SendPlayerGamestateCommand: not available yet");
  }
};

}  // namespace game
