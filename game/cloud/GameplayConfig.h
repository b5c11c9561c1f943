#pragma once
// GameplayConfig: how many bots a room keeps per mode and the pause before a new wave.

#include "game/cloud/ConfigRecord.h"

namespace game {

class GameplayConfig : public ConfigRecord {
 public:
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Game.GameplayConfig";

  int SpawnNPCMaxModeA = 1;
  int SpawnNPCMaxModeB = 1;
  float SpawnDelayTime = 10;  // seconds

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("SpawnNPCMaxModeA", r.SpawnNPCMaxModeA);
    v("SpawnNPCMaxModeB", r.SpawnNPCMaxModeB);
    v("SpawnDelayTime", r.SpawnDelayTime);
  }
};

}  // namespace game
