#pragma once
// ShopItemButtonController: the buy button of one shop item. Holds the catalogue item, hands it to the
// item's view parts before the first frame, and buys it through the backend's purchase route.

#include "game/cloud/ShopItem.h"
#include "game/platform/IAnalytics.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/Vocabulary.h"
#include "game/ui/WindowManager.h"

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/di/SignalBus.h"
#include "engine/event/Event.h"
#include "engine/event/Subscription.h"
#include "engine/ui/Button.h"

#include <functional>
#include <memory>
#include <vector>

namespace game {

class ShopItemButtonController : public engine::Component {
 public:
  using InitCall = std::function<void(const ShopItem&)>;

  static void Fields(engine::FieldVisitor& f, ShopItemButtonController& c) { f("Button", c.Button); }

  void Construct(engine::di::SignalBus& signalBus, WindowManager& windowManager, PopupFactory& popupFactory,
                 Vocabulary& vocabulary, IAnalytics& analytics);
  void OnCreated() override;
  void Start() override;
  void OnDestroyed() override;

  void Init(const ShopItem& item) { _item = std::make_shared<const ShopItem>(item); }
  const ShopItem* Item() const { return _item.get(); }
  // A view part that fills itself from the item, until the subscription is dropped.
  [[nodiscard]] engine::Subscription AddOnInit(InitCall call) { return _onInit.Subscribe(std::move(call)); }
  void Buy();

  engine::Handle<engine::Button> Button;  // the item's buy button; the one on this object when not set

 private:
  void OnSuccess();
  void OnError();

  engine::di::SignalBus* _signalBus = nullptr;
  WindowManager* _windowManager = nullptr;
  PopupFactory* _popupFactory = nullptr;
  Vocabulary* _vocabulary = nullptr;
  IAnalytics* _analytics = nullptr;
  std::shared_ptr<const ShopItem> _item;
  engine::Event<const ShopItem&> _onInit;
  engine::Button* _button = nullptr;
  engine::Subscription _click;
};

}  // namespace game
