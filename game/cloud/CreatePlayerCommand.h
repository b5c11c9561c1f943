#pragma once
// CreatePlayerCommand: creates and uploads a new player record. Its behaviour arrives with its feature; until
// then it only logs.

#include "engine/log/Log.h"

namespace game {

class CreatePlayerCommand {
 public:
  void Execute() { engine::log::Info("CreatePlayerCommand: not available yet"); }
};

}  // namespace game
