/*
 * Ties the multiplayer layer's scene components to the string names under which the component
 * registry knows them. The registry is filled by a single call and nothing is kept here.
 */
#include "game/net/NetComponents.h"

#include "engine/di/InjectableTypes.h"
#include "engine/di/SignalBus.h"
#include "game/base/HackerDetectionManager.h"
#include "game/base/LobbyModel.h"
#include "game/base/MachineState.h"
#include "game/cloud/DataHolder.h"
#include "game/cloud/PlayerGamestate.h"
#include "game/net/GameInitActionsController.h"
#include "game/net/GameNetworkCallbackController.h"
#include "game/net/NetworkCallback.h"
#include "game/net/NetworkConnectToGame.h"
#include "game/net/NetworkConnectToMaster.h"
#include "game/net/OnFocusLostLeftRoom.h"
#include "game/platform/ApplicationInstall.h"
#include "game/platform/IAnalytics.h"
#include "game/platform/INetworkMessageQueue.h"
#include "game/platform/IRealtime.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

namespace game {

void RegisterNetComponents(engine::ComponentRegistry& registry) {
  using engine::di::RegisterComponent;
  // The name is a separate string from the class, so renaming a class does not change it; a scene
  // that uses a name depends on the exact text staying as it is. A new component of this layer
  // needs its own line here before a scene can name it.
  RegisterComponent<NetworkCallback>(registry, "NetworkCallback");
  RegisterComponent<NetworkConnectToMaster>(registry, "NetworkConnectToMaster");
  RegisterComponent<NetworkConnectToGame>(registry, "NetworkConnectToGame");
  RegisterComponent<GameInitActionsController>(registry, "GameInitActionsController");
  RegisterComponent<GameNetworkCallbackController>(registry, "GameNetworkCallbackController");
  RegisterComponent<OnFocusLostLeftRoom>(registry, "OnFocusLostLeftRoom");
}

}  // namespace game
