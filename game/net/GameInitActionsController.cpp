/*
 * Sets the realtime message queue running on creation, provided Construct supplied one.
 */
#include "game/net/GameInitActionsController.h"

#include "game/platform/INetworkMessageQueue.h"

namespace game {

void GameInitActionsController::OnCreated() {
  if (_messageQueue) _messageQueue->SetMessageQueueRunning(true);
}

}  // namespace game
