#pragma once
// PopupRatingController: the rating prompt. Yes blocks the prompt for good, reports "Rating.Yes", closes the
// prompt and opens the application's store page; No reports "Rating.No" and closes it, so it can come again.

#include "game/platform/IAnalytics.h"
#include "game/platform/IApplicationFacts.h"
#include "game/ui/WindowManager.h"

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/prefs/ProtectedPrefs.h"
#include "engine/ui/Button.h"

#include <string>

namespace game {

class PopupRatingController : public engine::Component {
 public:
  static constexpr const char* kBlockKey = "block_show_rating";
  static constexpr const char* kStoreAddress = "market://details?id=";

  static void Fields(engine::FieldVisitor& f, PopupRatingController& c) {
    f("Yes", c.Yes);
    f("No", c.No);
  }

  // The platform facts and the protected store are optional: without them the store page is not opened or
  // the block is not kept, each with a warning.
  void Construct(WindowManager& windowManager, IAnalytics& analytics, IApplicationFacts* applicationFacts,
                 engine::ProtectedPrefs* prefs);
  void OnCreated() override;
  void OnDestroyed() override;

  void OnYesClick();
  void OnNoClick();

  engine::Handle<engine::Button> Yes;
  engine::Handle<engine::Button> No;

 private:
  void BlockForGood();
  void OpenStorePage();

  WindowManager* _windowManager = nullptr;
  IAnalytics* _analytics = nullptr;
  IApplicationFacts* _applicationFacts = nullptr;
  engine::ProtectedPrefs* _prefs = nullptr;
  engine::Subscription _yesListener;
  engine::Subscription _noListener;
};

}  // namespace game
