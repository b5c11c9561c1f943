/*
 * Queues the actions that rebuild the backend data after a reconnect, leaving out InitApplication,
 * InitHackerDetection and InitServices.
 */
#include "game/app/ReconnectingController.h"

#include "game/app/CheckForceUpdate.h"
#include "game/app/ConnectToServer.h"
#include "game/app/EndLoad.h"
#include "game/app/ParseConfigs.h"
#include "game/app/ParsePlayerGamestate.h"
#include "game/app/ParseShopItems.h"

namespace game {

void ReconnectingController::FillActions(LoadActionList& actions) {
  actions.Add<ConnectToServer>();
  // Must precede ParseShopItems, which fills the DataHolder bound here.
  actions.Add<ParseConfigs>();
  actions.Add<CheckForceUpdate>();
  actions.Add<ParseShopItems>();
  actions.Add<ParsePlayerGamestate>();
  actions.Add<EndLoad>();
}

}  // namespace game
