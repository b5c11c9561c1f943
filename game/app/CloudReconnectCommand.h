#pragma once
// CloudReconnectCommand: closes the windows and reconnects after a backend failure. Its behaviour arrives with its feature; until then it only logs.

#include "engine/log/Log.h"

namespace game {

class CloudReconnectCommand {
 public:
  void Execute() {
    engine::log::Info("CloudReconnectCommand: not available yet");
  }
};

}  // namespace game
