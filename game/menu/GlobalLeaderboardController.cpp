#include "game/menu/GlobalLeaderboardController.h"

#include "game/cloud/LeaderboardConfig.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace game {

void GlobalLeaderboardController::OnCreated() {
  for (auto& row : Rows) {
    if (row) row->Disabled();
  }
}

void GlobalLeaderboardController::Start() {
  if (!_service) return;
  auto config = _staticDataHolder->GetConfig<LeaderboardConfig>();
  if (!config) {
    engine::log::Error("GlobalLeaderboardController: the static configuration has no LeaderboardConfig");
    return;
  }
  std::weak_ptr<const void> alive = LifetimeToken();
  _service->Get(
      config->MainLeaderboard,
      [this, alive](const GlobalLeaderboardsService::Leaderboard& result) {
        if (!alive.expired()) Show(result);
      },
      [this, alive] {
        // Closes this popup, not whatever another control put on top of it meanwhile; a popup that was
        // created but never shown (kept across scenes) is left to its creator.
        if (!alive.expired() && GetGameObject().IsPersistent()) _windowManager->Hide(&GetGameObject());
      });
}

void GlobalLeaderboardController::Show(const GlobalLeaderboardsService::Leaderboard& result) {
  std::size_t place = 1;
  for (const auto& [name, value] : result) {
    if (place > Rows.size()) break;
    if (auto* row = Rows[place - 1].Get()) {
      row->Enabled();
      row->Init(static_cast<int>(place), name, value, IsPlayer(name));
    }
    ++place;
  }
}

// Display names are unique on the backend, and the record's name changes only once the backend took it; a
// player without a display name is listed under its backend identifier.
bool GlobalLeaderboardController::IsPlayer(const std::string& name) const {
  if (_model && !_model->PlayerId.empty() && name == _model->PlayerId) return true;
  return _record && name == _record->Nick.Value();
}

}  // namespace game
