/*
 * Decides from two stored values, a start count and a block flag, whether a menu visit shows the
 * rating popup.
 */
#include "game/menu/ShowRatePopupController.h"

#include "engine/log/Log.h"

namespace game {
namespace {

void Save(engine::IPrefs& prefs) {
  std::string error;
  if (!prefs.Save(&error)) engine::log::Error("ShowRatePopupController: cannot save the store: {}", error);
}

}  // namespace

void ShowRatePopupController::AddCount(engine::IPrefs& prefs) {
  prefs.SetInt(KEY, prefs.GetInt(KEY, 0) + 1);
  Save(prefs);
}

void ShowRatePopupController::Block(engine::IPrefs& prefs) {
  prefs.SetInt(KEY_BLOCK, 1);
  Save(prefs);
}

void ShowRatePopupController::Start() {
  if (!_prefs) return;
  // The comparison is strict: a count of 2 returns, a count of 3 prompts.
  if (_prefs->GetInt(KEY_BLOCK, 0) == 1 || _prefs->GetInt(KEY, 0) <= kStartsBeforePrompt) return;
  _analytics->SendEvent("Rating.Show", "");
  // The count restarts even when the factory returns no popup.
  _prefs->SetInt(KEY, 0);
  if (auto* popup = _popupFactory->GetRating()) _windowManager->Show(popup);
  Save(*_prefs);
}

}  // namespace game
