#pragma once
// GameModeConfig: whether the play button offers two modes, the chooser popup and the mode B level lock.

#include <string>

#include "game/cloud/ConfigRecord.h"

namespace game {

class GameModeConfig : public ConfigRecord {
 public:
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.GameModeConfig";

  bool EnabledTwoModes = false;
  std::string GameModePopupPath;  // empty: the standard chooser
  int LockModeTwoToLevel = 0;     // shown level from which mode B can be chosen
  std::string Mode0;              // picture resources of the two modes
  std::string Mode1;

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("EnabledTwoModes", r.EnabledTwoModes);
    v("GameModePopupPath", r.GameModePopupPath);
    v("LockModeTwoToLevel", r.LockModeTwoToLevel);
    v("Mode0", r.Mode0);
    v("Mode1", r.Mode1);
  }
};

}  // namespace game
