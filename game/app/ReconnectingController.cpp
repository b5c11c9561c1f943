#include "game/app/ReconnectingController.h"

#include "game/app/CheckForceUpdate.h"
#include "game/app/ConnectToServer.h"
#include "game/app/EndLoad.h"
#include "game/app/ParseConfigs.h"
#include "game/app/ParsePlayerGamestate.h"
#include "game/app/ParseShopItems.h"

namespace game {

void ReconnectingController::Construct(engine::di::Container& injector) {
  _injector = &injector;
  _actions.Add<ConnectToServer>();
  _actions.Add<ParseConfigs>();
  _actions.Add<CheckForceUpdate>();
  _actions.Add<ParseShopItems>();
  _actions.Add<ParsePlayerGamestate>();
  _actions.Add<EndLoad>();
}

void ReconnectingController::OnCreated() {
  StartRoutine(_actions.Run(*_injector, GetWorld(), _onProgressUpdate, "ReconnectingController: done"));
}

}  // namespace game
