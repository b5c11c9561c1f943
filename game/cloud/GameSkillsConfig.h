#pragma once
// GameSkillsConfig: the display catalogue of one skill kind: its tab and its skills.

#include <string>
#include <string_view>
#include <vector>

#include "game/cloud/GameSkillBaseData.h"

namespace game {

class GameSkillsConfig {
 public:
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.GameSkillsConfig";

  std::string IconOn;  // tab pictures
  std::string IconOff;
  std::string TitleIds;  // tab title
  std::vector<GameSkillBaseData> Skilles;

  // The first entry of Skilles with that id; nullptr when none has it.
  const GameSkillBaseData* GetData(std::string_view type) const;

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("IconOn", r.IconOn);
    v("IconOff", r.IconOff);
    v("TitleIds", r.TitleIds);
    v("Skilles", r.Skilles);
  }
};

}  // namespace game
