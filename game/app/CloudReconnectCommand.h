#pragma once
// CloudReconnectCommand: after a backend failure: leaves the realtime service, puts up the reconnect popup
// in place of every window, waits until the device has a network and switches to the reconnect state.

#include "engine/timing/Lifetime.h"

#include "engine/core/World.h"
#include "game/base/MachineState.h"
#include "game/platform/IDeviceNetwork.h"
#include "game/platform/IRealtimeSettings.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

#include <memory>

namespace game {

class CloudReconnectCommand : public std::enable_shared_from_this<CloudReconnectCommand> {
 public:
  static constexpr float RetrySeconds = 5.0f;

  void Construct(PopupFactory& popupFactory, WindowManager& windowManager, MachineState& machineState,
                 engine::World& world, IDeviceNetwork& deviceNetwork, IRealtimeSettings* realtime) {
    _popupFactory = &popupFactory;
    _windowManager = &windowManager;
    _machineState = &machineState;
    _world = &world;
    _deviceNetwork = &deviceNetwork;
    _realtime = realtime;
  }
  void Execute();

 private:
  void TryRecconect();
  void ReconnectSuccessed();

  PopupFactory* _popupFactory = nullptr;
  WindowManager* _windowManager = nullptr;
  MachineState* _machineState = nullptr;
  engine::World* _world = nullptr;
  IDeviceNetwork* _deviceNetwork = nullptr;
  IRealtimeSettings* _realtime = nullptr;
};

}  // namespace game
