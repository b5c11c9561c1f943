/*
 * Carries one shop item from its assignment to a purchase request. Init stores a shared copy, view
 * parts subscribe through AddOnInit, and Start fires the item to them once, so both have to happen
 * before Start. A click runs Buy, which puts up the waiting popup and fires a purchase signal with
 * two callbacks that take the popup down and show the outcome.
 */
#include "game/menu/ShopItemButtonController.h"

#include "game/base/PlayerSignal.h"

#include "engine/log/Log.h"

#include <algorithm>

namespace game {

void ShopItemButtonController::Construct(engine::di::SignalBus& signalBus, WindowManager& windowManager,
                                         PopupFactory& popupFactory, Vocabulary& vocabulary,
                                         IAnalytics& analytics) {
  _signalBus = &signalBus;
  _windowManager = &windowManager;
  _popupFactory = &popupFactory;
  _vocabulary = &vocabulary;
  _analytics = &analytics;
}

void ShopItemButtonController::OnCreated() {
  // An assigned Button handle wins over the button component on this object. With neither, no
  // listener is added and Buy runs only when code calls it.
  _button = Button ? Button.Get() : GetComponent<engine::Button>();
  if (_button) _click = _button->AddClickListener([this] { Buy(); });
}

void ShopItemButtonController::Start() {
  // Without an item the view parts are not called. An Init after this point changes what Buy sends
  // but does not refill them, as _onInit fires nowhere else.
  if (!_item) return;
  _onInit.Fire(*_item);
}

void ShopItemButtonController::OnDestroyed() {
  _click.Reset();
}

void ShopItemButtonController::Buy() {
  if (!_item) {
    engine::log::Error("ShopItemButtonController: no item to buy");
    return;
  }
  _analytics->SendEvent("ShopButton.Buy", "");
  // The popup goes up before the signal is fired because both handlers hide the top window; a
  // reply arriving during Fire would otherwise close a different one.
  if (auto* waiting = _popupFactory->GetWaiting()) _windowManager->Show(waiting);
  // The reply may come after the shop has closed: the handlers hold only the services, not this button.
  auto* analytics = _analytics;
  auto* windows = _windowManager;
  auto* popups = _popupFactory;
  auto* vocabulary = _vocabulary;
  _signalBus->Fire(PlayerSignal::BuyShopItemSignal{.Item = _item,
                                                   .OnSuccess =
                                                       [analytics, windows, popups] {
                                                         analytics->SendEvent("ShopButton.OnSuccess", "");
                                                         // One HideTop here against two on failure: the shop
                                                         // stays open beneath the success popup.
                                                         windows->HideTop();
                                                         if (auto* success = popups->PurchaseSuccess())
                                                           windows->Show(success);
                                                       },
                                                   .OnError =
                                                       [analytics, windows, popups, vocabulary] {
                                                         analytics->SendEvent("ShopButton.OnError", "");
                                                         windows->HideTop();  // the waiting popup
                                                         windows->HideTop();  // the shop
                                                         auto* failure = popups->GetOnlyText(
                                                             vocabulary->Get("IDS_PURCHASE_FAIL_TITLE"),
                                                             vocabulary->Get("IDS_PURCHASE_FAIL_TEXT"),
                                                             [windows] { windows->HideTop(); });
                                                         if (failure) windows->Show(failure);
                                                       }});
}

}  // namespace game
