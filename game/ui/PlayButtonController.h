/*
 * Holds what the play button needs between its creation and a click. Construct stores the
 * services, OnCreated attaches the listener, Start fetches the mode configuration and OnDestroyed
 * detaches the listener. Start and OnClick use the services without null tests, so Construct has
 * to come before both.
 */
#pragma once
// PlayButtonController: the play button: uploads the record and starts a match, through the game-mode
// chooser when two modes are enabled.

#include "engine/core/Component.h"
#include "engine/di/SignalBus.h"
#include "engine/ui/Button.h"
#include "game/base/MachineState.h"
#include "game/cloud/GameModeConfig.h"
#include "game/cloud/StaticDataHolder.h"
#include "game/platform/IAnalytics.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

namespace game {

class PlayButtonController : public engine::Component {
 public:
  void Construct(MachineState& machineState, engine::di::SignalBus& signalBus, IAnalytics& analyticsService,
                 StaticDataHolder& staticDataHolder, PopupFactory& popupFactory,
                 WindowManager& windowManager) {
    // Only addresses are kept, so the services must outlive this component.
    _machineState = &machineState;
    _signalBus = &signalBus;
    _analyticsService = &analyticsService;
    _staticDataHolder = &staticDataHolder;
    _popupFactory = &popupFactory;
    _windowManager = &windowManager;
  }
  void OnCreated() override;
  void Start() override;
  void OnDestroyed() override;
  void OnClick();

 private:
  MachineState* _machineState = nullptr;
  engine::di::SignalBus* _signalBus = nullptr;
  IAnalytics* _analyticsService = nullptr;
  StaticDataHolder* _staticDataHolder = nullptr;
  PopupFactory* _popupFactory = nullptr;
  WindowManager* _windowManager = nullptr;
  // Null when the object has no button; no click listener is added then.
  engine::Button* _button = nullptr;
  engine::Subscription _listener;
  // Null before Start, and afterwards too if the holder returned no configuration; OnClick then
  // skips the chooser.
  std::shared_ptr<GameModeConfig> _gameModeConfig;
};

}  // namespace game
