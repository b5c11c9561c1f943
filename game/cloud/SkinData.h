#pragma once
// SkinData: the speed, defence and attack multipliers of the skin at the same index.

#include <string_view>

namespace game {

struct SkinData {
  static constexpr std::string_view kTypeName = "Game.Scripts.SkinData";

  float Speed = 0;
  float Defence = 0;
  float Attack = 0;

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("Speed", r.Speed);
    v("Defence", r.Defence);
    v("Attack", r.Attack);
  }
};

}  // namespace game
