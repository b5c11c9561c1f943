#pragma once
// SpawnAttributesList: the buy list of the attributes popup. One row per attribute of the title
// configuration; a click pays the level's coins and, once the backend confirmed the payment, raises the
// level in the player record and saves it.

#include "engine/audio/Audio.h"
#include "engine/di/Container.h"
#include "game/cloud/AttributesList.h"
#include "game/cloud/CurrencyModel.h"
#include "game/cloud/DataHolder.h"
#include "game/cloud/PlayerGamestate.h"
#include "game/menu/AttributeViewController.h"
#include "game/platform/IAnalytics.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/ObjectHandle.h"
#include "engine/di/SignalBus.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class SpawnAttributesList : public engine::Component {
 public:
  static constexpr const char* BuySound = "addAttribute";

  static void Fields(engine::FieldVisitor& f, SpawnAttributesList& c) {
    f("Item", c.Item);
    f("Parent", c.Parent);
  }

  void Construct(engine::di::Container& container, engine::di::SignalBus& signalBus, DataHolder* dataHolder,
                 CurrencyModel& currencyModel, WindowManager& windowManager, PopupFactory& popupFactory,
                 IAnalytics& analytics, PlayerGamestate* record, engine::Audio* audio);
  void OnCreated() override;
  void OnDestroyed() override;

  // Re-checks every row against the coin balance.
  void CheckMoneyCondition();
  const std::vector<AttributeViewController*>& Items() const { return _items; }

  std::string Item;  // template of one row
  engine::ObjectHandle Parent;

 private:
  void Refresh(int index);
  void Buy(int index, int cost);

  engine::di::Container* _container = nullptr;
  engine::di::SignalBus* _signalBus = nullptr;
  DataHolder* _dataHolder = nullptr;
  CurrencyModel* _currencyModel = nullptr;
  WindowManager* _windowManager = nullptr;
  PopupFactory* _popupFactory = nullptr;
  IAnalytics* _analytics = nullptr;
  PlayerGamestate* _record = nullptr;
  engine::Audio* _audio = nullptr;
  std::shared_ptr<AttributesList> _attributes;
  std::vector<AttributeViewController*> _items;
  engine::Subscription _coins;
  engine::Subscription _gold;
};

}  // namespace game
