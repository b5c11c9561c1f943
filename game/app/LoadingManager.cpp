/*
 * Lists the start-up actions in the order in which they run, each one starting only when its
 * predecessor is done.
 */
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

void LoadingManager::FillActions(LoadActionList& actions) {
  actions.Add<InitApplication>();
  actions.Add<ConnectToServer>();
  // Rebinds the DataHolder that ParseShopItems and InitServices work on, so it must stay ahead of
  // both.
  actions.Add<ParseConfigs>();
  actions.Add<CheckForceUpdate>();
  actions.Add<ParseShopItems>();
  actions.Add<ParsePlayerGamestate>();
  actions.Add<InitHackerDetection>();
  actions.Add<InitServices>();
  actions.Add<EndLoad>();
}

}  // namespace game
