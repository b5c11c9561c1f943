#pragma once
// AddXpCommand: adds experience to the player record, asks for a delayed save and announces a change of
// level with LevelUp (once, with the final level, however many thresholds one addition crosses).

#include "game/base/GameplaySignals.h"
#include "game/cloud/DataHolder.h"
#include "game/cloud/PlayerGamestate.h"

#include "engine/di/SignalBus.h"

namespace game {

class AddXpCommand {
 public:
  void Construct(PlayerGamestate* playerGamestate, DataHolder* dataHolder, engine::di::SignalBus& signalBus) {
    _playerGamestate = playerGamestate;
    _dataHolder = dataHolder;
    _signalBus = &signalBus;
  }
  void Execute(const GameplaySignals::AddXp& signal);

 private:
  int Level(float xp) const;

  PlayerGamestate* _playerGamestate = nullptr;
  DataHolder* _dataHolder = nullptr;
  engine::di::SignalBus* _signalBus = nullptr;
};

}  // namespace game
