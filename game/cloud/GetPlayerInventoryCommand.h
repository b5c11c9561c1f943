#pragma once
// GetPlayerInventoryCommand: reads the currency balances from the backend. Its behaviour arrives with its
// feature; until then it only logs.

#include "engine/log/Log.h"

namespace game {

class GetPlayerInventoryCommand {
 public:
  void Execute() { engine::log::Info("GetPlayerInventoryCommand: not available yet"); }
};

}  // namespace game
