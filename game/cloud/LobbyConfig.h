#pragma once
// LobbyConfig: menu switches; SkillEnabled opens the skills tab.

#include "game/cloud/ConfigRecord.h"

namespace game {

class LobbyConfig : public ConfigRecord {
 public:
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.LobbyConfig";

  bool SkillEnabled = false;

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("SkillEnabled", r.SkillEnabled);
  }
};

}  // namespace game
