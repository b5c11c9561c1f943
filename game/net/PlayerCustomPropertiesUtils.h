#pragma once
// PlayerCustomPropertiesUtils: reads and writes one custom property of a player in the current room.

#include <string>

#include "engine/log/Log.h"
#include "game/base/NetValue.h"
#include "game/base/NetworkPlayer.h"
#include "game/platform/IRealtime.h"

namespace game {

class PlayerCustomPropertiesUtils {
 public:
  // `defaultValue` when the player is absent (or has left), the client is in no room, or the player has no
  // `key`. The value is read from the room as it is now, not from the copy `player` was taken from. A value
  // of another kind is a programming or protocol error: it is logged and the default is returned.
  template <typename T>
  static T GetValue(const IRealtime& realtime, const NetworkPlayer* player, const std::string& key,
                    T defaultValue) {
    if (!player || !realtime.InRoom()) return defaultValue;
    const auto live = realtime.FindPlayer(player->ActorNumber);
    if (!live) return defaultValue;
    auto it = live->CustomProperties.find(key);
    if (it == live->CustomProperties.end()) return defaultValue;
    if (const T* value = it->second.template TryGet<T>()) return *value;
    engine::log::Error("PlayerCustomPropertiesUtils: property {} of actor {} is a {}, not a {}", key,
                       player->ActorNumber, it->second.KindName(), NetKindName<T>());
    return defaultValue;
  }

  // Sets one property of the player (no expected values); false when it could not be sent.
  static bool SetValue(IRealtime& realtime, const NetworkPlayer& player, const std::string& key,
                       NetValue value) {
    return realtime.SetPlayerProperties(player.ActorNumber, NetProperties{{key, std::move(value)}});
  }
};

}  // namespace game
