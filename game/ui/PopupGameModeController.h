#pragma once
// PopupGameModeController: the game-mode chooser. Shows the picture of each mode, and on a choice stores the
// mode in the lobby model, closes the chooser and asks the state machine to connect to a match.

#include "game/base/LobbyModel.h"
#include "game/base/MachineState.h"
#include "game/cloud/GameModeConfig.h"
#include "game/cloud/StaticDataHolder.h"
#include "game/ui/WindowManager.h"

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include <memory>

namespace game {

class PopupGameModeController : public engine::Component {
 public:
  static void Fields(engine::FieldVisitor& f, PopupGameModeController& c) {
    f("ModeA", c.ModeA);
    f("ModeB", c.ModeB);
    f("ButtonModeA", c.ButtonModeA);
    f("ButtonModeB", c.ButtonModeB);
  }

  void Construct(MachineState& machineState, StaticDataHolder& staticDataHolder, WindowManager& windowManager,
                 LobbyModel& lobbyModel);
  void Start() override;
  void OnDestroyed() override;

  void StartModeA();
  void StartModeB();

  engine::Handle<engine::Image> ModeA;
  engine::Handle<engine::Image> ModeB;
  engine::Handle<engine::Button> ButtonModeA;
  engine::Handle<engine::Button> ButtonModeB;

 private:
  void StartGame();

  MachineState* _machineState = nullptr;
  StaticDataHolder* _staticDataHolder = nullptr;
  WindowManager* _windowManager = nullptr;
  LobbyModel* _lobbyModel = nullptr;
  std::shared_ptr<GameModeConfig> _gameModeConfig;
  engine::Subscription _listenerA;
  engine::Subscription _listenerB;
};

}  // namespace game
