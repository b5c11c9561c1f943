#include "game/app/LoadingManager.h"

#include "game/app/CheckForceUpdate.h"
#include "game/app/ConnectToServer.h"
#include "game/app/EndLoad.h"
#include "game/app/InitApplication.h"
#include "game/app/InitHackerDetection.h"
#include "game/app/InitServices.h"
#include "game/app/ParseConfigs.h"
#include "game/app/ParsePlayerGamestate.h"
#include "game/app/ParseShopItems.h"

namespace game {

void LoadingManager::Construct(engine::di::Container& injector) {
  _injector = &injector;
  _actions.Add<InitApplication>();
  _actions.Add<ConnectToServer>();
  _actions.Add<ParseConfigs>();
  _actions.Add<CheckForceUpdate>();
  _actions.Add<ParseShopItems>();
  _actions.Add<ParsePlayerGamestate>();
  _actions.Add<InitHackerDetection>();
  _actions.Add<InitServices>();
  _actions.Add<EndLoad>();
}

// The runner starts as soon as the component exists, right after its injection.
void LoadingManager::OnCreated() {
  StartRoutine(_actions.Run(*_injector, GetWorld(), _onProgressUpdate, "LoadingManager: done"));
}

}  // namespace game
