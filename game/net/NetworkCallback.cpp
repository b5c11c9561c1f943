/*
 * Relays realtime callbacks in a fixed order: the base implementation first, then the matching
 * action, then, for players entering or leaving, a signal on the bus. Construct starts the flow by
 * registering this object as a callback target, and OnDestroyed ends it. Failure codes, messages
 * and causes are not passed on to the actions, so listeners learn only that something failed.
 * Reaching the user limit goes to analytics instead of an action.
 */
#include "game/net/NetworkCallback.h"

#include "engine/di/SignalBus.h"
#include "engine/log/Log.h"
#include "game/base/NetworkSignal.h"
#include "game/platform/IAnalytics.h"

namespace game {
namespace {

// Args come from the action and Values from the call, deduced separately, so a callback can pass
// its reference straight through to an action declared with const reference parameters.
template <typename... Args, typename... Values>
void InvokeIfHandled(const NetworkAction<Args...>& action, Values&&... values) {
  if (action.HasHandlers()) action.Invoke(std::forward<Values>(values)...);
}

}  // namespace

void NetworkCallback::Construct(engine::di::SignalBus& signalBus, IAnalytics& analytics,
                                IRealtime& realtime) {
  _signalBus = &signalBus;
  _analytics = &analytics;
  // Registered last, so the bus and analytics pointers are already set when callbacks start to
  // arrive. The subscription is held as a member because dropping it ends the registration.
  _callbacks = realtime.AddCallbackTarget(*this);
}

void NetworkCallback::OnDestroyed() {
  // The target was registered by reference, so the registration has to end before this object goes
  // away.
  _callbacks.Reset();
}

void NetworkCallback::OnConnectedToMaster() {
  IRealtimeCallbacks::OnConnectedToMaster();
  InvokeIfHandled(OnConnectedToMasterAction);
}

void NetworkCallback::OnFailedToConnect(const std::string& cause) {
  IRealtimeCallbacks::OnFailedToConnect(cause);
  InvokeIfHandled(OnFailedToConnectAction);
}

void NetworkCallback::OnMaxCcuReached() {
  IRealtimeCallbacks::OnMaxCcuReached();
  if (_analytics) _analytics->SendEvent(MaxCcuEvent, "error");
}

void NetworkCallback::OnDisconnected(const std::string& cause) {
  IRealtimeCallbacks::OnDisconnected(cause);
  InvokeIfHandled(OnDisconnectedAction);
}

void NetworkCallback::OnJoinedRoom() {
  IRealtimeCallbacks::OnJoinedRoom();
  InvokeIfHandled(OnJoinedRoomAction);
}

void NetworkCallback::OnJoinRoomFailed(int32_t code, const std::string& message) {
  IRealtimeCallbacks::OnJoinRoomFailed(code, message);
  InvokeIfHandled(OnJoinRoomFailedAction);
}

void NetworkCallback::OnJoinRandomFailed(int32_t code, const std::string& message) {
  IRealtimeCallbacks::OnJoinRandomFailed(code, message);
  // A listener cannot tell which kind of join failed.
  InvokeIfHandled(OnJoinRoomFailedAction);  // the same handlers as a failed join by name
}

void NetworkCallback::OnCreateRoomFailed(int32_t code, const std::string& message) {
  IRealtimeCallbacks::OnCreateRoomFailed(code, message);
  InvokeIfHandled(OnCreateRoomFailedAction);
}

void NetworkCallback::OnLeftRoom() {
  IRealtimeCallbacks::OnLeftRoom();
  InvokeIfHandled(OnLeftRoomAction);
}

void NetworkCallback::OnPlayerEnteredRoom(const NetworkPlayer& player) {
  engine::log::Info("NetworkCallback: player {} ({}) entered the room", player.ActorNumber, player.NickName);
  IRealtimeCallbacks::OnPlayerEnteredRoom(player);
  // Action handlers hear of the player before the signal's subscribers do; both get the same
  // player.
  InvokeIfHandled(OnPlayerConnectedAction, player);
  if (_signalBus) _signalBus->Fire(NetworkSignal::OnNetworkPlayerConnected{player});
}

void NetworkCallback::OnPlayerLeftRoom(const NetworkPlayer& player) {
  IRealtimeCallbacks::OnPlayerLeftRoom(player);
  InvokeIfHandled(OnPlayerDisconnectedAction, player);
  if (_signalBus) _signalBus->Fire(NetworkSignal::OnNetworkPlayerDisconnected{player});
}

void NetworkCallback::OnMasterClientSwitched(const NetworkPlayer& newMaster) {
  IRealtimeCallbacks::OnMasterClientSwitched(newMaster);
  InvokeIfHandled(OnMasterClientSwitchedAction, newMaster);
}

void NetworkCallback::OnNetworkInstantiate(const NetworkInstantiateInfo& info) {
  IRealtimeCallbacks::OnNetworkInstantiate(info);
  InvokeIfHandled(OnNetworkInstantiateAction, info);
}

void NetworkCallback::OnRoomPropertiesUpdate(const NetProperties& changed) {
  IRealtimeCallbacks::OnRoomPropertiesUpdate(changed);
  // The changed set is not handed on; a handler has to read the room's current properties itself.
  InvokeIfHandled(OnCustomRoomPropertiesChangedAction);
}

void NetworkCallback::OnPlayerPropertiesUpdate(const NetworkPlayer& player, const NetProperties& changed) {
  IRealtimeCallbacks::OnPlayerPropertiesUpdate(player, changed);
  InvokeIfHandled(OnPlayerPropertiesChangedAction);
}

void NetworkCallback::OnOwnershipTransfered(const NetworkOwnershipChange& change) {
  IRealtimeCallbacks::OnOwnershipTransfered(change);
  InvokeIfHandled(OnOwnershipTransferedAction, change);
}

void NetworkCallback::OnNetworkDestroy(int32_t viewId) {
  // Stops at the base implementation: no action or signal announces a network destroy.
  IRealtimeCallbacks::OnNetworkDestroy(viewId);
}

void NetworkCallback::OnSerializeView(int32_t viewId, const NetValue& state, int32_t senderActor) {
  IRealtimeCallbacks::OnSerializeView(viewId, state, senderActor);
}

}  // namespace game
