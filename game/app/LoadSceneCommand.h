#pragma once
// LoadSceneCommand: records the target scene and opens the between scene in place of every open scene.

#include "game/app/LoadSceneModel.h"
#include "game/base/CoreSignal.h"

#include "engine/core/World.h"

namespace game {

class LoadSceneCommand {
 public:
  static constexpr const char* BetweenScene = "Between";

  void Construct(LoadSceneModel& loadSceneModel, engine::World& world) {
    _loadSceneModel = &loadSceneModel;
    _world = &world;
  }
  void Execute(const CoreSignal::LoadSceneSignal& signal);

 private:
  LoadSceneModel* _loadSceneModel = nullptr;
  engine::World* _world = nullptr;
};

}  // namespace game
