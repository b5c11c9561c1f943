#pragma once
// SkillLevel: one level of a skill: its effect multiplier and the gold to reach it.

#include <string_view>

namespace game {

struct SkillLevel {
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.SkillLevel";

  float Multiplayer = 0;
  int Price = 0;

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("Multiplayer", r.Multiplayer);
    v("Price", r.Price);
  }
};

}  // namespace game
