#pragma once
// NeedMoreGoldCommand: offers the shop when gold is short. Its behaviour arrives with its feature; until then
// it only logs.

#include <cstdint>

#include "engine/log/Log.h"

namespace game {

class NeedMoreGoldCommand {
 public:
  void Execute(int32_t amount) {
    (void)amount;
    engine::log::Info("NeedMoreGoldCommand: not available yet");
  }
};

}  // namespace game
