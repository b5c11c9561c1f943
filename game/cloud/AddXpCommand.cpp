/*
 * Adds experience to the player record and compares the level before and after to decide on
 * LevelUp. The save request goes out before LevelUp.
 */
#include "game/cloud/AddXpCommand.h"

#include "game/base/CloudSignal.h"
#include "game/cloud/DataHolder.h"
#include "game/cloud/LevelConfig.h"
#include "game/cloud/PlayerGamestate.h"

#include "engine/di/SignalBus.h"
#include "engine/log/Log.h"

namespace game {

void AddXpCommand::Execute(const GameplaySignals::AddXp& signal) {
  if (!_playerGamestate) {
    engine::log::Warning("AddXpCommand: no player record; {} experience dropped", signal.Value);
    return;
  }
  float xp = _playerGamestate->Xp.Value();
  int before = Level(xp);
  _playerGamestate->Xp.SetValue(xp + signal.Value);
  _signalBus->Fire(CloudSignal::SendPlayerGamestateSignal{.Force = false});
  // Read back from the record, so changes made by handlers of the two steps above count too.
  int after = Level(_playerGamestate->Xp.Value());
  if (after != before) _signalBus->Fire(GameplaySignals::LevelUp{.Level = after});
}

int AddXpCommand::Level(float xp) const {
  auto levels = _dataHolder ? _dataHolder->GetConfig<LevelConfig>() : nullptr;
  // Without a LevelConfig both levels are 0, so LevelUp is not fired.
  return levels ? levels->GetLevel(xp) : 0;
}

}  // namespace game
