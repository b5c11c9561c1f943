#include "game/ui/PlayerTopBarController.h"

#include "game/cloud/DataHolder.h"
#include "game/cloud/LevelConfig.h"
#include "game/cloud/PlayerGamestate.h"

#include <fmt/format.h>

#include <cmath>

namespace game {

void PlayerTopBarController::OnCreated() {
  if (_dataHolder) _levelConfig = _dataHolder->GetConfig<LevelConfig>();
  UpdatePlayerInfo();
}

std::string PlayerTopBarController::Describe(float xp, float upper) {
  return fmt::format("{}/{}", static_cast<long long>(std::trunc(xp)), upper);
}

void PlayerTopBarController::UpdatePlayerInfo() {
  if (!_levelConfig || !_playerGamestate) return;
  float xp = _playerGamestate->Xp.Value();
  LevelBar bar = _levelConfig->GetLevelBar(xp);
  if (auto* life = Life.Get()) {
    life->SetMinValue(bar.Min);
    life->SetMaxValue(bar.Max);
    life->SetValueWithoutNotify(bar.Value);
    // At the top level the upper bound falls below the lower one; our slider cannot run backwards, so the
    // bar is shown full, which is what that range amounts to.
    if (bar.Max <= bar.Min) life->SetNormalizedValue(1.0f);
  }
  if (auto* level = Level.Get()) level->SetText(std::to_string(bar.Level + 1));
  if (auto* description = XpDescription.Get()) description->SetText(Describe(xp, bar.Max));
}

}  // namespace game
