/*
 * Turns each choice of recipient into a single RaiseEvent call and returns its result unchanged.
 * The overloads without a stream send a default NetValue as content. The others convert the stream
 * with ToValue during the call, so the caller must finish writing first.
 */
#include "game/net/ServerEventHelper.h"

namespace game {

bool ServerEventHelper::SendEvent(IRealtime& realtime, uint8_t evenCode) {
  return realtime.RaiseEvent(evenCode, NetValue(), NetworkReceivers::Others);
}

bool ServerEventHelper::SendEvent(IRealtime& realtime, uint8_t evenCode, int32_t actorId) {
  return realtime.RaiseEvent(evenCode, NetValue(), NetworkReceivers::Actor, actorId);
}

bool ServerEventHelper::SendEvent(IRealtime& realtime, uint8_t evenCode, const EventStream& stream) {
  return realtime.RaiseEvent(evenCode, stream.ToValue(), NetworkReceivers::Others);
}

bool ServerEventHelper::SendEvent(IRealtime& realtime, uint8_t evenCode, const EventStream& stream,
                                  int32_t actorId) {
  // The actor number goes along only with the Actor receiver kind; the sends to a group leave it
  // out.
  return realtime.RaiseEvent(evenCode, stream.ToValue(), NetworkReceivers::Actor, actorId);
}

bool ServerEventHelper::SendToMasterEvent(IRealtime& realtime, uint8_t evenCode, const EventStream& stream) {
  return realtime.RaiseEvent(evenCode, stream.ToValue(), NetworkReceivers::MasterClient);
}

bool ServerEventHelper::SendToAllEvent(IRealtime& realtime, uint8_t evenCode, const EventStream& stream) {
  return realtime.RaiseEvent(evenCode, stream.ToValue(), NetworkReceivers::All);
}

}  // namespace game
