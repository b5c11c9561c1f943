#pragma once
// LocalMessageQueue: the queue switch on its own, for runs without a realtime client behind it.

#include "game/platform/INetworkMessageQueue.h"

namespace game {

class LocalMessageQueue : public INetworkMessageQueue {
 public:
  void SetMessageQueueRunning(bool running) override { _running = running; }
  bool IsMessageQueueRunning() const override { return _running; }

 private:
  bool _running = true;
};

}  // namespace game
