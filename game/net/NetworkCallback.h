#pragma once
// NetworkCallback: receives every callback of the realtime service on a scene object of its own that lives
// as long as the application, and turns the interesting ones into multicast actions (invoked only when
// they have a handler) and player arrivals and departures also into signals.

#include "engine/core/Component.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscription.h"
#include "game/net/NetworkAction.h"
#include "game/platform/IAnalytics.h"
#include "game/platform/IRealtime.h"
#include "game/platform/IRealtimeCallbacks.h"

namespace game {

class NetworkCallback : public engine::Component, public IRealtimeCallbacks {
 public:
  static constexpr const char* MaxCcuEvent = "OnNetworkMaxCccuReached";

  NetworkAction<> OnLeftRoomAction;
  NetworkAction<const NetworkPlayer&> OnMasterClientSwitchedAction;
  NetworkAction<> OnCreateRoomFailedAction;
  NetworkAction<> OnJoinRoomFailedAction;
  NetworkAction<> OnFailedToConnectAction;
  NetworkAction<const NetworkInstantiateInfo&> OnNetworkInstantiateAction;
  NetworkAction<> OnJoinedRoomAction;
  NetworkAction<const NetworkPlayer&> OnPlayerConnectedAction;
  NetworkAction<const NetworkPlayer&> OnPlayerDisconnectedAction;
  NetworkAction<> OnConnectedToMasterAction;
  NetworkAction<> OnCustomRoomPropertiesChangedAction;
  NetworkAction<> OnPlayerPropertiesChangedAction;
  // The view, its new owner and its previous owner.
  NetworkAction<const NetworkOwnershipChange&> OnOwnershipTransferedAction;
  NetworkAction<> OnDisconnectedAction;

  void Construct(engine::di::SignalBus& signalBus, IAnalytics& analytics, IRealtime& realtime);
  void OnDestroyed() override;

  void OnConnectedToMaster() override;
  void OnFailedToConnect(const std::string& cause) override;
  void OnMaxCcuReached() override;
  void OnDisconnected(const std::string& cause) override;
  void OnJoinedRoom() override;
  void OnJoinRoomFailed(int32_t code, const std::string& message) override;
  void OnJoinRandomFailed(int32_t code, const std::string& message) override;
  void OnCreateRoomFailed(int32_t code, const std::string& message) override;
  void OnLeftRoom() override;
  void OnPlayerEnteredRoom(const NetworkPlayer& player) override;
  void OnPlayerLeftRoom(const NetworkPlayer& player) override;
  void OnMasterClientSwitched(const NetworkPlayer& newMaster) override;
  void OnNetworkInstantiate(const NetworkInstantiateInfo& info) override;
  void OnRoomPropertiesUpdate(const NetProperties& changed) override;
  void OnPlayerPropertiesUpdate(const NetworkPlayer& player, const NetProperties& changed) override;
  void OnOwnershipTransfered(const NetworkOwnershipChange& change) override;
  void OnNetworkDestroy(int32_t viewId) override;
  void OnSerializeView(int32_t viewId, const NetValue& state, int32_t senderActor) override;

 private:
  engine::di::SignalBus* _signalBus = nullptr;
  IAnalytics* _analytics = nullptr;
  engine::Subscription _callbacks;
};

}  // namespace game
