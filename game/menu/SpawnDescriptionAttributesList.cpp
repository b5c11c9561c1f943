/*
 * Shows one description line per configured attribute, with the multiplier that the player's level
 * gives. OnCreated creates the lines, draws them once and then listens for UpdateAttributes, which
 * redraws them all through UpdateAll. Levels come from the player record, and multipliers from the
 * per-level lists of PlayerConfig.
 */
#include "game/menu/SpawnDescriptionAttributesList.h"

#include "game/base/PlayerSignal.h"
#include "game/cloud/AttributesList.h"
#include "game/cloud/DataHolder.h"
#include "game/cloud/PlayerConfig.h"
#include "game/cloud/PlayerGamestate.h"
#include "game/cloud/StaticDataHolder.h"

#include "engine/core/GameObject.h"
#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/log/Log.h"

namespace game {
namespace {

// A level outside the list gives 0 instead of reading past its end.
float At(const std::vector<float>& list, int level) {
  return level >= 0 && level < static_cast<int>(list.size()) ? list[level] : 0.0f;
}

}  // namespace

void SpawnDescriptionAttributesList::Construct(engine::di::Container& container,
                                               engine::di::SignalBus& signalBus, DataHolder* dataHolder,
                                               StaticDataHolder& staticDataHolder, PlayerGamestate* record) {
  _container = &container;
  _signalBus = &signalBus;
  _dataHolder = dataHolder;
  _staticDataHolder = &staticDataHolder;
  _record = record;
}

void SpawnDescriptionAttributesList::OnCreated() {
  if (!_dataHolder) return;  // no title configuration yet (a run still loading): nothing to show
  _attributes = _dataHolder->GetConfig<AttributesList>();
  _playerConfig = _staticDataHolder->GetConfig<PlayerConfig>();
  // UpdateAll dereferences all three without a check, so no line is created unless they are all
  // present.
  if (!_attributes || !_playerConfig || !_record) {
    engine::log::Error(
        "SpawnDescriptionAttributesList: the attributes, PlayerConfig or the record is missing");
    return;
  }
  engine::GameObject* parent = Parent.Get() ? Parent.Get() : &GetGameObject();
  for (std::size_t i = 0; i < _attributes->Attributes.size(); ++i) {
    engine::InstantiateOptions options;
    options.parent = &parent->GetTransform();
    engine::GameObject* line = _container->InstantiateTemplate(Item, options);
    auto* item = line ? line->GetComponentInChildren<DescriptionAttributeViewController>(true) : nullptr;
    if (!item) {
      engine::log::Error("SpawnDescriptionAttributesList: {} has no DescriptionAttributeViewController",
                         Item);
      return;
    }
    // Lines are added in configuration order, so _items[i] belongs to Attributes[i]; UpdateAll
    // relies on that.
    _items.push_back(item);
  }
  // The first draw is made directly, because the signal only comes with a later change.
  UpdateAll();
  _updates = _signalBus->Subscribe<PlayerSignal::UpdateAttributes>([this] { UpdateAll(); });
}

void SpawnDescriptionAttributesList::OnDestroyed() {
  // The handler captures this object, so it ends with it.
  _updates.Reset();
}

void SpawnDescriptionAttributesList::UpdateAll() {
  for (std::size_t i = 0; i < _items.size(); ++i) {
    _items[i]->UpdateView(_attributes->Attributes[i],
                          Multiplier(*_playerConfig, *_record, static_cast<int>(i)));
  }
}

float SpawnDescriptionAttributesList::Multiplier(const PlayerConfig& config, const PlayerGamestate& record,
                                                 int index) {
  const auto& levels = record.AttributesLevel;
  // A missing level counts as 0, which still reads the first entry of the list. With levels {2,
  // 1}, index 1 gives Defence[1] and index 2 gives Attack[0].
  const int level = index >= 0 && index < static_cast<int>(levels.size()) ? levels[index] : 0;
  // The attribute's position alone selects the list, so reordering the configured attributes would
  // show the wrong multipliers.
  switch (index) {
    case 0:
      return At(config.Health, level);
    case 1:
      return At(config.Defence, level);
    case 2:
      return At(config.Attack, level);
    case 3:
      return At(config.Speed, level);
    default:
      return 0.0f;
  }
}

}  // namespace game
