#pragma once
// SkillBaseData: a skill id and the shown player level from which it can be bought.

#include <string>
#include <string_view>

namespace game {

struct SkillBaseData {
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.SkillBaseData";

  std::string Type;
  int UnlockLevel = 0;

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("Type", r.Type);
    v("UnlockLevel", r.UnlockLevel);
  }
};

}  // namespace game
