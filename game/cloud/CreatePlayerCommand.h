#pragma once
// CreatePlayerCommand: makes a new player's record from the title and static configurations, binds it as
// the run's PlayerGamestate and uploads it at once.

#include "game/cloud/DataHolder.h"
#include "game/cloud/StaticDataHolder.h"

#include "engine/di/SignalBus.h"

namespace game {

class CreatePlayerCommand {
 public:
  void Construct(engine::di::Container& container, engine::di::SignalBus& signalBus, DataHolder* dataHolder,
                 StaticDataHolder* staticDataHolder) {
    _container = &container;
    _signalBus = &signalBus;
    _dataHolder = dataHolder;
    _staticDataHolder = staticDataHolder;
  }
  void Execute();

  // Uniform in [PlayerGamestate::kNickNumberMin, PlayerGamestate::kNickNumberMax).
  static int RandomNickNumber();

 private:
  engine::di::Container* _container = nullptr;
  engine::di::SignalBus* _signalBus = nullptr;
  DataHolder* _dataHolder = nullptr;
  StaticDataHolder* _staticDataHolder = nullptr;
};

}  // namespace game
