/*
 * Builds one row per configured attribute and sells the next level of each for coins. OnCreated
 * creates the rows and prices them through Refresh, and balance changes re-check them through
 * CheckMoneyCondition. A click runs Buy, which fires a payment signal; its completion raises the
 * level in the player record, redraws the row, asks for the record to be sent and announces the
 * change. Rows, configured attributes and record levels share one index, so their order must
 * match.
 */
#include "game/menu/SpawnAttributesList.h"

#include "game/base/CloudSignal.h"
#include "game/base/PlayerSignal.h"
#include "game/cloud/AttributesList.h"
#include "game/cloud/CurrencyModel.h"
#include "game/cloud/DataHolder.h"
#include "game/cloud/PlayerGamestate.h"
#include "game/platform/IAnalytics.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"

namespace game {

void SpawnAttributesList::Construct(engine::di::Container& container, engine::di::SignalBus& signalBus,
                                    DataHolder* dataHolder, CurrencyModel& currencyModel,
                                    WindowManager& windowManager, PopupFactory& popupFactory,
                                    IAnalytics& analytics, PlayerGamestate* record, engine::Audio* audio) {
  _container = &container;
  _signalBus = &signalBus;
  _dataHolder = dataHolder;
  _currencyModel = &currencyModel;
  _windowManager = &windowManager;
  _popupFactory = &popupFactory;
  _analytics = &analytics;
  _record = record;
  _audio = audio;
}

void SpawnAttributesList::OnCreated() {
  if (!_dataHolder) return;  // no title configuration yet (a run still loading): nothing to show
  _attributes = _dataHolder->GetConfig<AttributesList>();
  if (!_attributes || !_record) {
    engine::log::Error("SpawnAttributesList: {} is missing",
                       _record ? "AttributesList" : "the player record");
    return;
  }
  // Rows go under the assigned Parent, or under this object when none is set.
  engine::GameObject* parent = Parent.Get() ? Parent.Get() : &GetGameObject();
  for (std::size_t i = 0; i < _attributes->Attributes.size(); ++i) {
    engine::InstantiateOptions options;
    options.parent = &parent->GetTransform();
    engine::GameObject* row = _container->InstantiateTemplate(Item, options);
    auto* item = row ? row->GetComponentInChildren<AttributeViewController>(true) : nullptr;
    if (!item) {
      engine::log::Error("SpawnAttributesList: {} has no AttributeViewController", Item);
      return;
    }
    item->Init(_attributes->Attributes[i]);
    // The row has to be in the list before Refresh, which looks it up by the same index.
    _items.push_back(item);
    Refresh(static_cast<int>(i));
  }
  // Subscribed once the rows exist, since the callback walks them.
  _coins = _currencyModel->Coins.SubscribeChange([this] { CheckMoneyCondition(); });
  _gold = _currencyModel->Gold.SubscribeChange([this] { CheckMoneyCondition(); });
}

void SpawnAttributesList::OnDestroyed() {
  // Both callbacks capture this object, so they are dropped before it goes.
  _coins.Reset();
  _gold.Reset();
}

void SpawnAttributesList::CheckMoneyCondition() {
  const int coins = _currencyModel->Coins.Value();
  for (AttributeViewController* item : _items) item->CheckMoneyCondition(coins);
}

void SpawnAttributesList::Refresh(int index) {
  const AttributeData& data = _attributes->Attributes[index];
  AttributeViewController& item = *_items[index];
  const auto& levels = _record->AttributesLevel;
  // A record with fewer levels than there are attributes counts the missing ones as level 0.
  const int level = index < static_cast<int>(levels.size()) ? levels[index] : 0;
  item.SetLevel(level, data.MaxLevel);
  // A cost list shorter than the top level cannot price the next level: such a level is not for sale.
  if (level >= data.MaxLevel || level < 0 || level >= static_cast<int>(data.Cost.size())) {
    item.SetInteractable(false);
    return;
  }
  // Cost[level] is the price of going from level to level + 1. With a MaxLevel of 5 and three
  // costs, levels 0 to 2 can be bought and level 3 already returned above.
  const int cost = data.Cost[level];
  item.SetCost(cost);
  if (_currencyModel->Coins.Value() < cost) item.SetNeedMoreMoney();
  // The handler keeps the cost of the current level, so it has to be set again after each
  // purchase; the Refresh in the completion does that.
  item.SetOnClick([this, index, cost] { Buy(index, cost); });
}

void SpawnAttributesList::Buy(int index, int cost) {
  _analytics->SendEvent("Attributes.Buy", "");
  if (auto* waiting = _popupFactory->GetWaiting()) _windowManager->Show(waiting, true);
  // The payment may confirm after the popup has closed: the level is raised all the same, in the record bound
  // then (a reconnection may have replaced this one), and the rows are redrawn only while they exist.
  std::weak_ptr<const void> alive = LifetimeToken();
  // These are copied to locals because the completion may run when the members of this object can
  // no longer be read.
  engine::di::Container* container = _container;
  engine::di::SignalBus* bus = _signalBus;
  WindowManager* windows = _windowManager;
  engine::Audio* audio = _audio;
  bus->Fire(CloudSignal::MakeCoinsPaymentsSignal{
      .Amount = cost, .OnComplete = [this, alive, container, bus, windows, audio, index] {
        if (auto* record = container->TryResolve<PlayerGamestate>()) {
          auto& levels = record->AttributesLevel;
          // The list grows on demand: with one stored level and index 2 it becomes three long, the
          // new entries start at 0, and the bought one then rises to 1.
          if (static_cast<int>(levels.size()) <= index) levels.resize(index + 1, 0);
          ++levels[index];
        }
        // Runs after the level was raised, so the row shows the new level and the next price.
        if (!alive.expired()) Refresh(index);
        bus->Fire(CloudSignal::SendPlayerGamestateSignal{.Force = false});
        // SpawnDescriptionAttributesList listens for this signal and redraws its multipliers, so
        // it has to follow the raise.
        bus->Fire(PlayerSignal::UpdateAttributes{});
        windows->HideTop();
        if (audio) audio->Play(BuySound);
      }});
}

}  // namespace game
