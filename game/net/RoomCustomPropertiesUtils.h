#pragma once
// RoomCustomPropertiesUtils: reads and writes one custom property of the current room.

#include <string>

#include "engine/log/Log.h"
#include "game/base/NetValue.h"
#include "game/platform/IRealtime.h"

namespace game {

class RoomCustomPropertiesUtils {
 public:
  // `defaultValue` when the client is in no room or the room has no `key`. A value of another kind is
  // logged as an error and the default is returned.
  template <typename T>
  static T GetValue(const IRealtime& realtime, const std::string& key, T defaultValue) {
    if (!realtime.InRoom()) return defaultValue;
    const NetProperties properties = realtime.RoomProperties();
    auto it = properties.find(key);
    if (it == properties.end()) return defaultValue;
    if (const T* value = it->second.template TryGet<T>()) return *value;
    engine::log::Error("RoomCustomPropertiesUtils: room property {} is a {}, not a {}", key,
                       it->second.KindName(), NetKindName<T>());
    return defaultValue;
  }

  // Sets one property of the current room (no expected values); false when it could not be sent.
  static bool SetValue(IRealtime& realtime, const std::string& key, NetValue value) {
    return realtime.SetRoomProperties(NetProperties{{key, std::move(value)}});
  }
};

}  // namespace game
