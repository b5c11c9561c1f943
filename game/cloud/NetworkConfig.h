#pragma once
// NetworkConfig: room sizes per game mode and the realtime send rates.

#include <cstdint>
#include <string>

#include "game/cloud/ConfigRecord.h"

namespace game {

class NetworkConfig : public ConfigRecord {
 public:
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Modules.Game.Configs.NetworkConfig";

  std::string Version;
  std::uint8_t MaxPlayersModeA = 0;
  std::uint8_t MaxPlayersModeB = 0;
  int SendRate = 0;
  int SendRateOnSerialize = 0;

  // Room size of a game mode (0 mode A, 1 mode B); 6 for any other mode.
  std::uint8_t GetMaxPlayer(int mode) const;

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("Version", r.Version);
    v("MaxPlayersModeA", r.MaxPlayersModeA);
    v("MaxPlayersModeB", r.MaxPlayersModeB);
    v("SendRate", r.SendRate);
    v("SendRateOnSerialize", r.SendRateOnSerialize);
  }
};

}  // namespace game
