#pragma once
// RealtimeListener: the callbacks of the realtime client, delivered on the thread that calls Dispatch().

#include <cstdint>
#include <string>

#include "realtime/client/ClientTypes.h"
#include "realtime/protocol/Protocol.h"

namespace realtime {

class RealtimeListener {
 public:
  virtual ~RealtimeListener() = default;

  virtual void OnConnectedToMaster() {}
  // Connecting ended before the server accepted us; a user-limit refusal raises OnMaxCcuReached first.
  virtual void OnFailedToConnect(DisconnectCause) {}
  virtual void OnMaxCcuReached() {}
  // An accepted connection ended; never followed by OnLeftRoom.
  virtual void OnDisconnected(DisconnectCause) {}

  virtual void OnJoinedRoom() {}
  virtual void OnJoinRandomFailed(int32_t /*code*/, const std::string& /*message*/) {}
  virtual void OnJoinRoomFailed(int32_t /*code*/, const std::string& /*message*/) {}
  virtual void OnCreateRoomFailed(int32_t /*code*/, const std::string& /*message*/) {}
  virtual void OnLeftRoom() {}

  virtual void OnPlayerEntered(const PlayerInfo&) {}
  // The player is already gone from the list, and a new master (if any) is already in effect.
  virtual void OnPlayerLeft(const PlayerInfo&) {}
  virtual void OnMasterSwitched(const PlayerInfo& /*newMaster*/) {}
  virtual void OnOwnershipTransferred(int32_t /*viewId*/, int32_t /*newOwner*/, int32_t /*previousOwner*/) {}
  virtual void OnRoomPropertiesChanged(const Properties& /*changed*/) {}
  virtual void OnPlayerPropertiesChanged(const PlayerInfo& /*player*/, const Properties& /*changed*/) {}

  virtual void OnInstantiated(const ViewInfo&) {}
  virtual void OnDestroyed(int32_t /*viewId*/) {}
  virtual void OnEvent(uint8_t /*code*/, const Value& /*content*/, int32_t /*sender*/) {}
  // Sender 0: the server's copy of the last state, handed to a newcomer after the view's instantiation.
  virtual void OnState(int32_t /*viewId*/, const Value& /*state*/, int32_t /*sender*/) {}
  // The server refused an operation of ours (for example a write we may not make); nothing happened.
  virtual void OnOperationRefused(Op, int32_t /*subject*/, const std::string& /*message*/) {}
};

}  // namespace realtime
