#pragma once
// GameState: in a match, scene "Game". Room traffic that arrives while the match scene loads is held back;
// the match scene resumes the queue.

#include "game/app/SceneState.h"
#include "game/platform/INetworkMessageQueue.h"

namespace game {

class GameState : public SceneState {
 public:
  void Construct(engine::di::SignalBus& signalBus, INetworkMessageQueue& messageQueue) {
    SceneState::Construct(signalBus);
    _messageQueue = &messageQueue;
  }
  std::string Id() const override { return "GameState"; }
  void OnEnter() override {
    _messageQueue->SetMessageQueueRunning(false);
    SceneState::OnEnter();
  }

 protected:
  std::string SceneName() const override { return "Game"; }

 private:
  INetworkMessageQueue* _messageQueue = nullptr;
};

}  // namespace game
