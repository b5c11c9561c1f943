/*
 * Handles the two answers of the rating popup. Both send an analytics event and close the top
 * window; Yes also records a block flag and asks for the store page. No leaves the flag untouched,
 * so that answer does not stop the prompt from coming back.
 */
#include "game/ui/PopupRatingController.h"

#include "game/platform/IAnalytics.h"
#include "game/platform/IApplicationFacts.h"
#include "game/ui/WindowManager.h"

#include "engine/log/Log.h"
#include "engine/prefs/ProtectedPrefs.h"

namespace game {

void PopupRatingController::Construct(WindowManager& windowManager, IAnalytics& analytics,
                                      IApplicationFacts* applicationFacts, engine::ProtectedPrefs* prefs) {
  _windowManager = &windowManager;
  _analytics = &analytics;
  // This pointer and prefs may be null; the step that needs the absent one logs a warning and is
  // skipped.
  _applicationFacts = applicationFacts;
  _prefs = prefs;
}

void PopupRatingController::OnCreated() {
  if (Yes) _yesListener = Yes->AddClickListener([this] { OnYesClick(); });
  if (No) _noListener = No->AddClickListener([this] { OnNoClick(); });
}

void PopupRatingController::OnDestroyed() {
  // The listeners capture this, so they are dropped together with the component.
  _yesListener.Reset();
  _noListener.Reset();
}

void PopupRatingController::OnYesClick() {
  // Runs before the window is closed, so the flag is written while the popup still exists.
  BlockForGood();
  if (_analytics) _analytics->SendEvent("Rating.Yes", "");
  if (_windowManager) _windowManager->HideTop();
  OpenStorePage();
}

void PopupRatingController::OnNoClick() {
  if (_analytics) _analytics->SendEvent("Rating.No", "");
  if (_windowManager) _windowManager->HideTop();
}

// The same key the menu's prompt reads before it shows itself again.
void PopupRatingController::BlockForGood() {
  if (!_prefs) {
    engine::log::Warning("PopupRatingController: no protected store, the rating prompt is not blocked");
    return;
  }
  _prefs->SetInt(kBlockKey, 1);
  std::string error;
  // Saved at once instead of waiting for a later save; a failure is only logged, and the answer is
  // still processed.
  if (!_prefs->Save(&error)) engine::log::Error("PopupRatingController: cannot save the block: {}", error);
}

void PopupRatingController::OpenStorePage() {
  if (!_applicationFacts) {
    engine::log::Warning("PopupRatingController: no platform facts, the store page is not opened");
    return;
  }
  // The two parts are joined without a separator, so kStoreAddress must end exactly where the
  // identifier begins.
  _applicationFacts->OpenUrl(kStoreAddress + _applicationFacts->Identifier());
}

}  // namespace game
