#pragma once
// GameSkillBaseData: how the skill tree shows one skill, its children in the tree and its levels.

#include <string>
#include <string_view>
#include <vector>

#include "game/cloud/SkillLevel.h"

namespace game {

struct GameSkillBaseData {
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.GameSkillBaseData";

  std::string Type;      // skill id, matches SkillBaseData::Type
  std::string Icon;      // picture when chosen
  std::string Disabled;  // picture when not chosen
  std::string TitleIds;
  std::string DescriptionIds;
  std::vector<std::string> Children;  // ids hanging below this skill in the tree
  std::string StatisticName;
  float BaseValue = 0;
  std::vector<SkillLevel> Levels;  // level 0 first

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("Type", r.Type);
    v("Icon", r.Icon);
    v("Disabled", r.Disabled);
    v("TitleIds", r.TitleIds);
    v("DescriptionIds", r.DescriptionIds);
    v("Children", r.Children);
    v("StatisticName", r.StatisticName);
    v("BaseValue", r.BaseValue);
    v("Levels", r.Levels);
  }
};

}  // namespace game
