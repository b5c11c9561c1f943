#pragma once
// ServerEventHelper: raises top-level events through the realtime service: reliable, never kept for later
// joiners, to the others, one player, the master client or everyone.

#include <cstdint>

#include "game/net/EventStream.h"
#include "game/platform/IRealtime.h"

namespace game {

class ServerEventHelper {
 public:
  static bool SendEvent(IRealtime& realtime, uint8_t evenCode);
  static bool SendEvent(IRealtime& realtime, uint8_t evenCode, int32_t actorId);
  static bool SendEvent(IRealtime& realtime, uint8_t evenCode, const EventStream& stream);
  static bool SendEvent(IRealtime& realtime, uint8_t evenCode, const EventStream& stream, int32_t actorId);
  static bool SendToMasterEvent(IRealtime& realtime, uint8_t evenCode, const EventStream& stream);
  static bool SendToAllEvent(IRealtime& realtime, uint8_t evenCode, const EventStream& stream);
};

}  // namespace game
