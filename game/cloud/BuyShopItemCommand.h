#pragma once
// BuyShopItemCommand: buys a catalogue item through the backend. Its behaviour arrives with its feature;
// until then it only logs.

#include "game/app/PlayerSignal.h"

#include "engine/log/Log.h"

namespace game {

class BuyShopItemCommand {
 public:
  void Execute(const PlayerSignal::BuyShopItemSignal& signal) {
    (void)signal;
    engine::log::Info("BuyShopItemCommand: not available yet");
  }
};

}  // namespace game
