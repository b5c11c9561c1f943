#pragma once
// ShowRatePopupController: asks for a rating on a menu visit once the application has started three times
// since the prompt was last shown, until the player accepted it once.

#include "game/platform/IAnalytics.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

#include "engine/core/Component.h"
#include "engine/prefs/ProtectedPrefs.h"

namespace game {

class ShowRatePopupController : public engine::Component {
 public:
  static constexpr const char* KEY = "show_rating";
  static constexpr const char* KEY_BLOCK = "block_show_rating";
  static constexpr int kStartsBeforePrompt = 2;  // shown when the count is above this

  // One more application start; the start-up calls it once per run.
  static void AddCount(engine::IPrefs& prefs);
  // The player accepted: never ask again.
  static void Block(engine::IPrefs& prefs);

  void Construct(WindowManager& windowManager, PopupFactory& popupFactory, IAnalytics& analytics,
                 engine::ProtectedPrefs* prefs) {
    _windowManager = &windowManager;
    _popupFactory = &popupFactory;
    _analytics = &analytics;
    _prefs = prefs;
  }
  void Start() override;

 private:
  WindowManager* _windowManager = nullptr;
  PopupFactory* _popupFactory = nullptr;
  IAnalytics* _analytics = nullptr;
  engine::ProtectedPrefs* _prefs = nullptr;
};

}  // namespace game
