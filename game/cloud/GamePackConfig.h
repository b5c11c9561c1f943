#pragma once
// GamePackConfig: one match start pack: its coin cost and the extra ammunition it gives.

#include <string_view>

namespace game {

struct GamePackConfig {
  static constexpr std::string_view kTypeName = "Game.Scripts.GamePackConfig";

  int Cost = 0;
  int Bullet = 0;

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("Cost", r.Cost);
    v("Bullet", r.Bullet);
  }
};

}  // namespace game
