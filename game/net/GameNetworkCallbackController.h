#pragma once
// GameNetworkCallbackController: in the match scene, takes the player back to the menu when the room is
// left, and also says so with a popup and the Disconnect signal when the connection drops.

#include "engine/core/Component.h"
#include "engine/di/Subscription.h"

namespace engine::di {
class SignalBus;
}

namespace game {

class MachineState;
class NetworkCallback;
class PopupFactory;
class WindowManager;

class GameNetworkCallbackController : public engine::Component {
 public:
  static constexpr const char* DisconnectedTitle = "Error";
  static constexpr const char* DisconnectedText = "You are disconnected from the game!";
  // The state the handlers act in; outside it a leave or disconnect belongs to another flow.
  static constexpr const char* MatchStateId = "GameState";

  void Construct(MachineState& machineState, WindowManager& windowManager, PopupFactory& popupFactory,
                 engine::di::SignalBus& signalBus, NetworkCallback& networkCallback);
  void OnDestroyed() override;

  void OnLeftRoomAction();
  void OnDisconnectedAction();

 private:
  bool InMatch() const;

  MachineState* _machineState = nullptr;
  WindowManager* _windowManager = nullptr;
  PopupFactory* _popupFactory = nullptr;
  engine::di::SignalBus* _signalBus = nullptr;
  engine::Subscription _onDisconnected;
  engine::Subscription _onLeftRoom;
};

}  // namespace game
