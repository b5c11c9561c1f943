#pragma once
// GameInitActionsController: in the match scene, lets the realtime messages held back during the scene
// change flow again once the scene exists.

#include "engine/core/Component.h"

namespace game {

class INetworkMessageQueue;

class GameInitActionsController : public engine::Component {
 public:
  void Construct(INetworkMessageQueue& messageQueue) { _messageQueue = &messageQueue; }
  void OnCreated() override;

 private:
  INetworkMessageQueue* _messageQueue = nullptr;
};

}  // namespace game
