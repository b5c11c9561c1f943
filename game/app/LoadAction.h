#pragma once
// LoadAction: the common ground of the loading actions: a routine of their own, and the "Error" popup whose
// button repeats the failed request.

#include "game/app/ILoadAction.h"
#include "game/base/MachineState.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

#include "engine/core/ObjectHandle.h"
#include "engine/timing/Lifetime.h"
#include "engine/timing/Routine.h"

#include <functional>
#include <string>

namespace engine {
class World;
}

namespace game {

class LoadAction : public ILoadAction {
 public:
  static constexpr const char* ErrorTitle = "Error";

  bool IsDone() const override { return _isDone; }
  // Called by the runner before injection; the action's routines run on this world.
  void Attach(engine::World& world) { _world = &world; }

 protected:
  void SetDone() { _isDone = true; }
  void StartRoutine(engine::Routine routine);
  // A routine that only waits until the end of the frame, as every action's routine does last.
  engine::Routine EndOfFrame();
  engine::World& GetWorld() const { return *_world; }

  // Shows "Error" / text, dimmed; its button closes it and calls `retry`.
  void ShowErrorPopup(const std::string& text, std::function<void()> retry);
  // The services the popup needs; the derived action passes what it was injected with.
  void UsePopups(WindowManager& windowManager, PopupFactory& popupFactory, MachineState* machineState) {
    _windowManager = &windowManager;
    _popupFactory = &popupFactory;
    _machineState = machineState;
  }

 private:
  engine::Routine OfferAgainWhenClosedByOthers();

  engine::World* _world = nullptr;
  WindowManager* _windowManager = nullptr;
  PopupFactory* _popupFactory = nullptr;
  MachineState* _machineState = nullptr;
  bool _isDone = false;
  bool _awaitingRetry = false;
  bool _watching = false;
  std::string _errorText;
  std::function<void()> _retry;
  engine::ObjectHandle _popup;
  engine::Lifetime _lifetime;
};

}  // namespace game
