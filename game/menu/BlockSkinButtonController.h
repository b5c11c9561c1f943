/*
 * Declares the buy button's component: it listens to the Button on its own object and asks the
 * chooser which skin is meant. The chooser in turn shows or hides this object and writes the price
 * into Cost, so the two refer to each other.
 */
#pragma once
// BlockSkinButtonController: the buy button of a locked skin: pays its gold price and, once the backend
// confirmed the payment, unlocks the skin, saves at once and wears it.

#include "game/cloud/PlayerGamestate.h"
#include "game/cloud/StaticDataHolder.h"
#include "game/platform/IAnalytics.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

// A forward declaration is enough for a handle and keeps the two headers from including each
// other.
class ChooseSkinController;

class BlockSkinButtonController : public engine::Component {
 public:
  // Static, so the completion callback can use it without touching the component.
  static constexpr const char* UnlockSound = "unlockSkin";

  static void Fields(engine::FieldVisitor& f, BlockSkinButtonController& c) {
    f("Chooser", c.Chooser);
    f("Cost", c.Cost);
  }

  // Audio alone may be null, and then the unlocking is silent; the others are dereferenced without
  // a check.
  void Construct(engine::di::Container& container, engine::di::SignalBus& signalBus,
                 WindowManager& windowManager, PopupFactory& popupFactory, IAnalytics& analytics,
                 engine::Audio* audio) {
    _container = &container;
    _signalBus = &signalBus;
    _windowManager = &windowManager;
    _popupFactory = &popupFactory;
    _analytics = &analytics;
    _audio = audio;
  }
  void OnCreated() override;
  void OnDestroyed() override;
  void Buy();

  engine::Handle<ChooseSkinController> Chooser;
  engine::Handle<engine::Text> Cost;

 private:
  engine::di::Container* _container = nullptr;
  engine::di::SignalBus* _signalBus = nullptr;
  WindowManager* _windowManager = nullptr;
  PopupFactory* _popupFactory = nullptr;
  IAnalytics* _analytics = nullptr;
  engine::Audio* _audio = nullptr;
  // Found in OnCreated, not set from the scene; without one there is no click subscription.
  engine::Button* _button = nullptr;
  engine::Subscription _click;
};

}  // namespace game
