#pragma once
// BackKeyController: the Escape key and the phone's back button close the top popup; with none open in a
// match they ask whether to go back to the menu, and Yes leaves as the match's back-to-menu button does.

#include "engine/core/Component.h"
#include "engine/di/SignalBus.h"
#include "engine/ui/Display.h"
#include "game/base/MachineState.h"
#include "game/platform/IRealtime.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/Vocabulary.h"
#include "game/ui/WindowManager.h"

namespace game {

class BackKeyController : public engine::Component {
 public:
  static constexpr const char* MatchState = "GameState";

  // The display is absent in runs without a screen side (tests of the context); nothing reads keys then.
  void Construct(WindowManager& windowManager, PopupFactory& popupFactory, Vocabulary& vocabulary,
                 MachineState& machineState, engine::di::SignalBus& signalBus, IRealtime* realtime,
                 engine::Display* display);
  void Update(float dt) override;
  // What one press of Escape or back does.
  void OnBack();

 private:
  void AskBackToMenu();
  void BackToMenu();

  WindowManager* _windowManager = nullptr;
  PopupFactory* _popupFactory = nullptr;
  Vocabulary* _vocabulary = nullptr;
  MachineState* _machineState = nullptr;
  engine::di::SignalBus* _signalBus = nullptr;
  IRealtime* _realtime = nullptr;
  engine::Display* _display = nullptr;
};

}  // namespace game
