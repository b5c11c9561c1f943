#pragma once
// NeedMoreCoinsCommand: offers the shop when coins are short. Its behaviour arrives with its feature; until
// then it only logs.

#include <cstdint>

#include "engine/log/Log.h"

namespace game {

class NeedMoreCoinsCommand {
 public:
  void Execute(int32_t amount) {
    (void)amount;
    engine::log::Info("NeedMoreCoinsCommand: not available yet");
  }
};

}  // namespace game
