#include "game/app/AutoplayScript.h"

#include "game/app/BetweenSceneController.h"
#include "game/ui/PopupGameModeController.h"

#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"

namespace game {

// The menu is up and no scene change is running.
bool AutoplayScript::Settled() const {
  engine::Scene* active = _world.ActiveScene();
  return active && active->Name() == "MainScene" && !_world.FindObjectOfType<BetweenSceneController>(true);
}

// Whether a press at the object's centre would land on it rather than on something over it.
bool AutoplayScript::Reachable(engine::GameObject& object) {
  _ui.Layout();
  auto* rect = object.GetComponent<engine::RectTransform>();
  if (!rect) return false;
  engine::GameObject* hit = _ui.HitTest(rect->GetScreenRect().Center());
  return hit && (hit == &object || hit->GetTransform().IsChildOf(object.GetTransform()));
}

void AutoplayScript::Step() {
  if (!Settled()) {
    _pressedPlay = _choseMode = false;  // back in the menu later: play again
    _quietFrames = 0;
    return;
  }
  if (++_quietFrames < 10) return;  // let the screen's layout and fades settle
  if (!_pressedPlay) {
    engine::GameObject* play = _world.FindObject(PlayButton);
    if (!play) return;
    // A popup over the button (the one after a disconnect, say) would take the press: wait until the player
    // closes it, and press once then.
    if (!Reachable(*play)) {
      if (!_waitingForPopup)
        engine::log::Info("AutoplayScript: a popup covers play; waiting for it to close");
      _waitingForPopup = true;
      return;
    }
    _waitingForPopup = false;
    engine::log::Info("AutoplayScript: pressing play");
    _pressedPlay = _ui.Click(*play);
    return;
  }
  if (_choseMode) return;
  auto* chooser = _world.FindObjectOfType<PopupGameModeController>();
  if (!chooser || !chooser->ButtonModeA) return;
  engine::log::Info("AutoplayScript: choosing the first mode");
  _choseMode = _ui.Click(chooser->ButtonModeA->GetGameObject());
}

}  // namespace game
