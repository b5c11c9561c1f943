#pragma once
// NeedMoreCurrencyCommand: reports a missing amount of one currency: sends its analytics event, clears the
// shown windows (a waiting popup among them) and shows the shortfall popup with the missing amount.

#include "game/platform/IAnalytics.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

#include <string>

namespace game {

class NeedMoreCurrencyCommand {
 public:
  void Construct(IAnalytics& analytics, WindowManager& windowManager, PopupFactory& popupFactory) {
    _analytics = &analytics;
    _windowManager = &windowManager;
    _popupFactory = &popupFactory;
  }

 protected:
  // `popup` is made after the windows are cleared; a missing template is logged by the factory.
  void Report(const std::string& analyticsEvent, engine::GameObject* (PopupFactory::*popup)(std::int32_t),
              std::int32_t amount) {
    _analytics->SendEvent(analyticsEvent, "");
    _windowManager->HideAll();
    if (engine::GameObject* shown = (_popupFactory->*popup)(amount)) _windowManager->Show(shown);
  }

 private:
  IAnalytics* _analytics = nullptr;
  WindowManager* _windowManager = nullptr;
  PopupFactory* _popupFactory = nullptr;
};

}  // namespace game
