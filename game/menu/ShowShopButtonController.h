/*
 * Reports a click on the button of the same object and replaces the top window with the shop.
 */
#pragma once
// ShowShopButtonController: the menu's shop button: reports the visit, closes the top window and shows the
// shop.

#include "game/platform/IAnalytics.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

#include "engine/core/Component.h"
#include "engine/ui/Button.h"

namespace game {

class ShowShopButtonController : public engine::Component {
 public:
  void Construct(PopupFactory& popupFactory, WindowManager& windowManager, IAnalytics& analytics) {
    _popupFactory = &popupFactory;
    _windowManager = &windowManager;
    _analytics = &analytics;
  }
  void OnCreated() override {
    _button = GetComponent<engine::Button>();
    // Without a button component there is no listener, and Open runs only when called from code.
    if (_button) _listener = _button->AddClickListener([this] { Open(); });
  }
  // The listener captures this object and is dropped with it.
  void OnDestroyed() override { _listener.Reset(); }
  void Open() {
    _analytics->SendEvent("Shop.Open", "");
    // The old window has to go before Show, or HideTop would close the shop itself.
    _windowManager->HideTop();
    if (auto* shop = _popupFactory->GetShop()) _windowManager->Show(shop);
  }

 private:
  PopupFactory* _popupFactory = nullptr;
  WindowManager* _windowManager = nullptr;
  IAnalytics* _analytics = nullptr;
  engine::Button* _button = nullptr;
  engine::Subscription _listener;
};

}  // namespace game
