#pragma once
// SpawnDescriptionAttributesList: the description list of the attributes popup, one line per attribute with
// the multiplier of its current level; redrawn after every purchase.

#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "game/cloud/AttributesList.h"
#include "game/cloud/DataHolder.h"
#include "game/cloud/PlayerConfig.h"
#include "game/cloud/PlayerGamestate.h"
#include "game/cloud/StaticDataHolder.h"
#include "game/menu/DescriptionAttributeViewController.h"

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/ObjectHandle.h"
#include "engine/di/Subscription.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class SpawnDescriptionAttributesList : public engine::Component {
 public:
  static void Fields(engine::FieldVisitor& f, SpawnDescriptionAttributesList& c) {
    f("Item", c.Item);
    f("Parent", c.Parent);
  }

  void Construct(engine::di::Container& container, engine::di::SignalBus& signalBus, DataHolder* dataHolder,
                 StaticDataHolder& staticDataHolder, PlayerGamestate* record);
  void OnCreated() override;
  void OnDestroyed() override;

  void UpdateAll();
  // The multiplier the record's level of attribute `index` gives; 0 past the four known attributes.
  static float Multiplier(const PlayerConfig& config, const PlayerGamestate& record, int index);
  const std::vector<DescriptionAttributeViewController*>& Items() const { return _items; }

  std::string Item;
  engine::ObjectHandle Parent;

 private:
  engine::di::Container* _container = nullptr;
  engine::di::SignalBus* _signalBus = nullptr;
  DataHolder* _dataHolder = nullptr;
  StaticDataHolder* _staticDataHolder = nullptr;
  PlayerGamestate* _record = nullptr;
  std::shared_ptr<AttributesList> _attributes;
  std::shared_ptr<PlayerConfig> _playerConfig;
  std::vector<DescriptionAttributeViewController*> _items;
  engine::Subscription _updates;
};

}  // namespace game
