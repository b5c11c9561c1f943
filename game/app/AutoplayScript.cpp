#include "game/app/AutoplayScript.h"

#include "game/app/BetweenSceneController.h"
#include "game/ui/PopupGameModeController.h"

#include "engine/log/Log.h"

namespace game {

// The menu is up and no scene change is running.
bool AutoplayScript::Settled() const {
  engine::Scene* active = _world.ActiveScene();
  return active && active->Name() == "MainScene" && !_world.FindObjectOfType<BetweenSceneController>(true);
}

void AutoplayScript::Step() {
  if (!Settled()) {
    _pressedPlay = _choseMode = false;  // back in the menu later: play again
    _quietFrames = 0;
    return;
  }
  if (++_quietFrames < 10) return;  // let the screen's layout and fades settle
  if (!_pressedPlay) {
    if (engine::GameObject* play = _world.FindObject(PlayButton)) {
      engine::log::Info("AutoplayScript: pressing play");
      _pressedPlay = _ui.Click(*play);
    }
    return;
  }
  if (_choseMode) return;
  auto* chooser = _world.FindObjectOfType<PopupGameModeController>();
  if (!chooser || !chooser->ButtonModeA) return;
  engine::log::Info("AutoplayScript: choosing the first mode");
  _choseMode = _ui.Click(chooser->ButtonModeA->GetGameObject());
}

}  // namespace game
