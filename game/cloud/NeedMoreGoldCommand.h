#pragma once
// NeedMoreGoldCommand: reports missing gold: clears the shown windows (a waiting popup among them) and shows
// the shortfall popup with the missing amount.

#include "game/platform/IAnalytics.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

#include <cstdint>

namespace game {

class NeedMoreGoldCommand {
 public:
  void Construct(IAnalytics& analytics, WindowManager& windowManager, PopupFactory& popupFactory) {
    _analytics = &analytics;
    _windowManager = &windowManager;
    _popupFactory = &popupFactory;
  }
  // `amount` is the missing amount.
  void Execute(std::int32_t amount);

 private:
  IAnalytics* _analytics = nullptr;
  WindowManager* _windowManager = nullptr;
  PopupFactory* _popupFactory = nullptr;
};

}  // namespace game
