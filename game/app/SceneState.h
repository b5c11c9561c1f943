#pragma once
// SceneState: a state whose entry requests its scene (loaded through the between scene).

#include "game/base/CoreSignal.h"
#include "game/base/IState.h"

#include "engine/di/SignalBus.h"

#include <string>

namespace game {

class SceneState : public IState {
 public:
  void Construct(engine::di::SignalBus& signalBus) { _signalBus = &signalBus; }
  void OnEnter() override { _signalBus->Fire(CoreSignal::LoadSceneSignal{SceneName()}); }
  void OnExit() override {}

 protected:
  virtual std::string SceneName() const = 0;
  engine::di::SignalBus* _signalBus = nullptr;
};

}  // namespace game
