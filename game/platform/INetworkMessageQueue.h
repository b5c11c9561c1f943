#pragma once
// INetworkMessageQueue: switches the delivery of incoming realtime messages on and off; nothing is lost
// meanwhile.

namespace game {

class INetworkMessageQueue {
 public:
  virtual ~INetworkMessageQueue() = default;
  virtual void SetMessageQueueRunning(bool running) = 0;
  virtual bool IsMessageQueueRunning() const = 0;
};

}  // namespace game
