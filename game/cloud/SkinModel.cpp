/*
 * Finds the worn skin's multipliers. Initialize caches the configuration, while Current looks up
 * the record on each call and falls back to neutral values.
 */
#include "game/cloud/SkinModel.h"

#include "game/cloud/LocalGameConfig.h"
#include "game/cloud/PlayerGamestate.h"

#include "engine/log/Log.h"

namespace game {

void SkinModel::Initialize() {
  auto* title = _container ? _container->TryResolve<DataHolder>() : nullptr;
  _config = title ? title->GetConfig<LocalGameConfig>() : nullptr;
  if (!_config) engine::log::Warning("SkinModel: no LocalGameConfig; skins change nothing");
}

SkinData SkinModel::Current() const {
  const SkinData neutral{.Speed = 1.0f, .Defence = 1.0f, .Attack = 1.0f};
  // Retries a lookup that failed earlier; once found, the configuration is kept, which is why the
  // member is mutable.
  if (!_config) {
    auto* title = _container ? _container->TryResolve<DataHolder>() : nullptr;
    _config = title ? title->GetConfig<LocalGameConfig>() : nullptr;
  }
  auto* record = _container ? _container->TryResolve<PlayerGamestate>() : nullptr;
  if (!_config || !record) return neutral;
  const int skin = record->Skin.Value();
  // With three entries, skins 0 to 2 pass; -1 or 3 gets the neutral 1.0 multipliers.
  if (skin < 0 || skin >= static_cast<int>(_config->SkinData.size())) return neutral;
  return _config->SkinData[skin];
}

}  // namespace game
