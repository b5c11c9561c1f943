#include "game/app/LoadAction.h"

#include "game/base/MachineState.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace game {

void LoadAction::StartRoutine(engine::Routine routine) {
  _world->Routines().Start(std::move(routine), _lifetime.Token(), _lifetime.Key());
}

engine::Routine LoadAction::EndOfFrame() {
  co_await engine::NextFrame();
}

void LoadAction::ShowErrorPopup(const std::string& text, std::function<void()> retry) {
  _errorText = text;
  _retry = std::move(retry);
  engine::GameObject* popup = _popupFactory->GetOnlyText(ErrorTitle, text, [this, alive = _lifetime.Token()] {
    if (alive.expired()) return;  // the sequence that showed it is gone
    _awaitingRetry = false;
    _windowManager->HideTop();
    if (_retry) _retry();
  });
  if (!popup) return;
  _popup = popup->Handle();
  _awaitingRetry = true;
  _windowManager->Show(popup, false);
  if (!_watching) StartRoutine(OfferAgainWhenClosedByOthers());
}

// A backend failure during start-up also starts the reconnect handling, which closes every window (this
// popup too) and then finds that start-up cannot switch to the reconnect state. So that the player is never
// left without a popup and a way forward, the retry popup comes back as soon as nothing else is shown.
engine::Routine LoadAction::OfferAgainWhenClosedByOthers() {
  _watching = true;
  while (!_isDone) {
    co_await engine::NextFrame();
    if (!_awaitingRetry || _popup) continue;
    if (_windowManager->Count() > 0) continue;
    if (_machineState && (!_machineState->Actual() || _machineState->Actual()->Id() != "InitState")) continue;
    engine::log::Info("LoadAction: offering the retry again: {}", _errorText);
    _awaitingRetry = false;
    ShowErrorPopup(_errorText, _retry);
  }
  _watching = false;
}

}  // namespace game
